#pragma once
// The engine log: information, warning and error lines delivered to every sink.
// Thread-safe: the Firebase completion thread may log.

#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };
const char* LogLevelName(LogLevel level);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

class Log {
public:
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    // Sinks are not owned; remove a sink before it dies.
    void AddSink(LogSink* sink);
    void RemoveSink(LogSink* sink);

private:
    std::mutex mutex_;
    std::vector<LogSink*> sinks_;
};

// Writes "[level] text" lines to stderr.
class ConsoleSink : public LogSink {
public:
    explicit ConsoleSink(LogLevel minimum = LogLevel::Info) : minimum_(minimum) {}
    void Write(LogLevel level, std::string_view text) override;

private:
    LogLevel minimum_;
};

// Appends "[level] text" lines to a file.
class FileSink : public LogSink {
public:
    explicit FileSink(const std::string& path);
    bool IsOpen() const { return out_.is_open(); }
    void Write(LogLevel level, std::string_view text) override;

private:
    std::ofstream out_;
};

// Keeps every line in memory, for tests.
class CaptureSink : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
        bool operator==(const Line&) const = default;
    };
    void Write(LogLevel level, std::string_view text) override;
    std::vector<Line> Lines() const;
    std::vector<std::string> Texts() const;
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace engine
