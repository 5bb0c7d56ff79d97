/*
 * Writes text lines to a target path through a stdio stream, in one of two modes that Open picks
 * from what the target is. A non-empty temporary_ marks the mode in which Commit must rename and
 * Discard must unlink; direct writes leave it empty. The calls run Open, WriteLine for each line,
 * then Commit, and the first write error sticks in failed_ and error_ until the next Open.
 */
#include "app/scenario/TraceFile.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace cellbreak {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBufferBytes = 256 * 1024;

}  // namespace

// Closing here, before the members are destroyed, matters because the stream still uses buffer_
// until fclose.
TraceFile::~TraceFile() { Discard(); }

bool TraceFile::Open(const std::string& target, const std::string& input) {
    Discard();
    target_ = target;
    error_.clear();
    failed_ = false;
    std::error_code ec;
    // Compares file identity, not spelling, so a link or another relative path to the input is
    // caught too.
    if (!input.empty() && fs::exists(target, ec) && fs::equivalent(target, input, ec)) {
        error_ = "the trace " + target + " is the scenario file itself; choose another trace file";
        return false;
    }
    const fs::file_status status = fs::status(target, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        if (fs::is_directory(status)) {
            error_ = "cannot write the trace to " + target + ": it is a folder";
            return false;
        }
        // A device or a pipe has no folder to put a temporary file in; write to it directly.
        file_ = std::fopen(target.c_str(), "w");
        if (!file_) error_ = "cannot write the trace to " + target + ": " + std::strerror(errno);
        return file_ != nullptr;
    }
    // For "out/run.txt" the pattern is "out/.run.txt.XXXXXX". Staying in the target's folder keeps
    // the later rename within one file system.
    const fs::path folder = fs::path(target).parent_path();
    std::string pattern = (folder.empty() ? fs::path(".") : folder).string() + "/." +
                          fs::path(target).filename().string() + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        error_ = "cannot write the trace to " + target + ": " + std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; a trace gets the mode any new file would.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives mode
    // 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    file_ = fdopen(fd, "w");
    if (!file_) {
        error_ = "cannot write the trace to " + target + ": " + std::strerror(errno);
        close(fd);
        unlink(pattern.c_str());
        return false;
    }
    if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferBytes);
    std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferBytes);
    temporary_ = pattern;
    return true;
}

void TraceFile::WriteLine(std::string_view line) {
    if (!file_ || failed_) return;
    // The trace writes one line at a time under its own lock: the stream's lock is not needed.
    if (fwrite_unlocked(line.data(), 1, line.size(), file_) != line.size() ||
        fputc_unlocked('\n', file_) == EOF) {
        failed_ = true;
        error_ = "writing the trace to " + target_ + " failed: " + std::strerror(errno);
    }
}

bool TraceFile::Commit() {
    if (!file_) {
        if (error_.empty()) error_ = "no trace file is open";
        return false;
    }
    // fsync covers only what has left the stdio buffer, so fflush comes first. Direct targets skip
    // it, since pipes and terminals do not support it.
    if (!failed_ && (std::fflush(file_) != 0 || (!temporary_.empty() && fsync(fileno(file_)) != 0))) {
        failed_ = true;
        error_ = "writing the trace to " + target_ + " failed: " + std::strerror(errno);
    }
    // fclose releases the stream even when it fails, so file_ is cleared either way.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!failed_ && !closed) {
        failed_ = true;
        error_ = "writing the trace to " + target_ + " failed: " + std::strerror(errno);
    }
    if (failed_) {
        if (!temporary_.empty()) unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    if (!temporary_.empty()) {
        if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
            error_ = "cannot move the trace into place at " + target_ + ": " + std::strerror(errno);
            unlink(temporary_.c_str());
            temporary_.clear();
            return false;
        }
        temporary_.clear();
    }
    return true;
}

void TraceFile::Discard() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}

}  // namespace cellbreak
