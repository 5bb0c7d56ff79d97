#pragma once
// The newest records of a long run, kept as their JSON lines in storage allocated up front: a
// ring of line slots over one byte buffer. Keeping a line copies it into the buffer and drops the
// oldest one when the tail is full, so a run that keeps the same kind of records allocates
// nothing; the buffer grows only while the lines kept outgrow it.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class TraceTail {
public:
    // Keeps at most `records` lines from now on; drops what is kept.
    void Reset(std::size_t records);
    void Clear();
    void Push(std::string_view line);

    std::size_t Size() const { return count_; }
    std::size_t Capacity() const { return capacity_; }
    // The kept lines, oldest first.
    template <class F>
    void ForEach(F&& f) const {
        for (std::size_t i = 0; i < count_; ++i) f(Line(i));
    }
    // The i-th kept line, oldest first.
    std::string_view Line(std::size_t i) const {
        const Slot& s = slots_[(head_ + i) % slots_.size()];
        return {bytes_.data() + s.offset, s.size};
    }

private:
    struct Slot {
        std::size_t offset = 0;
        std::size_t size = 0;
    };
    // Where a line of `size` bytes fits without overwriting a kept one, or npos.
    std::size_t FreeOffset(std::size_t size) const;
    void DropOldest();
    // Moves the kept lines to the front of buffers of at least these sizes.
    void Regrow(std::size_t slots, std::size_t bytes);

    std::vector<char> bytes_;
    std::vector<Slot> slots_;
    std::size_t head_ = 0;  // the oldest line's slot
    std::size_t count_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace engine
