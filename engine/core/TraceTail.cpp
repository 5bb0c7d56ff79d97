#include "engine/core/TraceTail.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Up front for at most this many lines, at this many bytes a line (a per-frame log line takes
// about 70); a larger tail grows as it fills.
constexpr std::size_t kSlotsUpFront = 1u << 16;
constexpr std::size_t kBytesPerLine = 128;
constexpr std::size_t npos = static_cast<std::size_t>(-1);

}  // namespace

void TraceTail::Reset(std::size_t records) {
    capacity_ = records;
    const std::size_t slots = std::min(records, kSlotsUpFront);
    slots_.assign(slots, Slot{});
    bytes_.assign(slots * kBytesPerLine, '\0');
    Clear();
}

void TraceTail::Clear() {
    head_ = 0;
    count_ = 0;
}

std::size_t TraceTail::FreeOffset(std::size_t size) const {
    if (count_ == 0) return size <= bytes_.size() ? 0 : npos;
    const std::size_t oldest = slots_[head_].offset;
    const Slot& newest = slots_[(head_ + count_ - 1) % slots_.size()];
    const std::size_t end = newest.offset + newest.size;
    if (end > oldest) {
        // Kept lines lie in [oldest, end): room after them, or before them from the start.
        if (bytes_.size() - end >= size) return end;
        return size <= oldest ? 0 : npos;
    }
    // They wrap around: the room is between the newest line's end and the oldest line.
    return oldest - end >= size ? end : npos;
}

void TraceTail::DropOldest() {
    head_ = (head_ + 1) % slots_.size();
    --count_;
}

void TraceTail::Regrow(std::size_t slots, std::size_t bytes) {
    std::vector<Slot> newSlots(std::max(slots, count_));
    std::vector<char> newBytes(bytes);
    std::size_t offset = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        const std::string_view line = Line(i);
        std::memcpy(newBytes.data() + offset, line.data(), line.size());
        newSlots[i] = {offset, line.size()};
        offset += line.size();
    }
    slots_ = std::move(newSlots);
    bytes_ = std::move(newBytes);
    head_ = 0;
}

void TraceTail::Push(std::string_view line) {
    if (capacity_ == 0) return;
    if (count_ == capacity_) DropOldest();
    if (count_ == slots_.size()) Regrow(std::min(capacity_, slots_.size() * 2), bytes_.size());
    std::size_t offset = FreeOffset(line.size());
    if (offset == npos) {
        std::size_t used = 0;
        for (std::size_t i = 0; i < count_; ++i) used += slots_[(head_ + i) % slots_.size()].size;
        Regrow(slots_.size(), std::max(bytes_.size() * 2, (used + line.size()) * 2));
        offset = FreeOffset(line.size());
    }
    std::memcpy(bytes_.data() + offset, line.data(), line.size());
    slots_[(head_ + count_) % slots_.size()] = {offset, line.size()};
    ++count_;
}

}  // namespace engine
