#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    // Sinks run under the lock so lines from two threads never interleave.
    std::lock_guard lock(mutex_);
    for (LogSink* sink : sinks_) sink->Write(level, text);
}

void Log::AddSink(LogSink* sink) {
    if (!sink) return;
    std::lock_guard lock(mutex_);
    if (std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) sinks_.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
    std::lock_guard lock(mutex_);
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

void ConsoleSink::Write(LogLevel level, std::string_view text) {
    if (level < minimum_) return;
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
}

FileSink::FileSink(const std::string& path) : out_(path, std::ios::app) {}

void FileSink::Write(LogLevel level, std::string_view text) {
    if (!out_.is_open()) return;
    out_ << '[' << LogLevelName(level) << "] " << text << '\n';
    // Flushed per line so the lines before a crash are on disk.
    out_.flush();
}

void CaptureSink::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
}

std::vector<CaptureSink::Line> CaptureSink::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> CaptureSink::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    texts.reserve(lines_.size());
    for (const Line& line : lines_) texts.push_back(line.text);
    return texts;
}

// A line "contains" the text when the text occurs anywhere in it, so tests can match a
// quoted log line without repeating the values formatted into it.
bool CaptureSink::Contains(std::string_view text) const { return Count(text) > 0; }

int CaptureSink::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [text](const Line& line) {
        return line.text.find(text) != std::string::npos;
    }));
}

void CaptureSink::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
