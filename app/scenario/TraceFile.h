#pragma once
// The --trace file of a scenario run. Records go to a temporary file beside the target, which
// replaces the target only when the run ends with every record written: a failed or refused
// run leaves the old file as it was, and a full disk is an error instead of a lost trace.
// A target that is not a regular file (/dev/stdout, a pipe) is written directly.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace cellbreak {

class TraceFile {
public:
    TraceFile() = default;
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;
    // Drops the temporary file unless Commit() succeeded.
    ~TraceFile();

    // Opens the temporary file (or the device) for `target`; false with Error() when it cannot.
    // Refuses a target that is the same file as `input` (the scenario), which it would replace.
    bool Open(const std::string& target, const std::string& input = {});
    // Appends one line; a failed write is remembered and reported by Commit().
    void WriteLine(std::string_view line);
    // Flushes and moves the temporary file into place. False with Error() when any write,
    // the flush or the rename failed; the target is then unchanged.
    bool Commit();
    // Drops what was written; the target stays as it was.
    void Discard();

    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Error() const { return error_; }
    // The temporary file's path (empty when writing directly).
    const std::string& TemporaryPath() const { return temporary_; }

private:
    std::FILE* file_ = nullptr;
    // A large stdio buffer for the temporary file: a run writes a few records every frame.
    std::unique_ptr<char[]> buffer_;
    std::string target_;
    std::string temporary_;
    std::string error_;
    bool failed_ = false;
};

}  // namespace cellbreak
