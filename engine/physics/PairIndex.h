#pragma once
// Private to engine/physics: a hash map from a collider pair's key to a position in a list, for
// the contact bookkeeping of one step. Open addressing over slots that a generation number marks
// as used, so clearing it for the next step costs nothing and keeps its storage: a step that
// finds no more pairs than an earlier one allocates nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class PairIndex {
public:
    static constexpr std::uint32_t kNone = ~0u;

    void Clear() {
        size_ = 0;
        if (++generation_ == 0) {
            // The generation wrapped: stale slots would read as used.
            for (Slot& s : slots_) s.generation = 0;
            generation_ = 1;
        }
    }

    // The value under `key`, or kNone.
    std::uint32_t Find(std::uint64_t key) const {
        if (slots_.empty()) return kNone;
        for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.generation != generation_) return kNone;
            if (s.key == key) return s.value;
        }
    }

    // Adds `key` with `value`; the key must not be there yet.
    void Insert(std::uint64_t key, std::uint32_t value) {
        if ((size_ + 1) * 2 > slots_.size()) Grow();
        Place(key, value);
        ++size_;
    }

    std::size_t Size() const { return size_; }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t value = 0;
        std::uint32_t generation = 0;
    };

    std::size_t Home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
    }

    void Place(std::uint64_t key, std::uint32_t value) {
        std::size_t i = Home(key);
        while (slots_[i].generation == generation_) i = (i + 1) & mask_;
        slots_[i] = {key, value, generation_};
    }

    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        const std::uint32_t oldGeneration = generation_;
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        mask_ = slots_.size() - 1;
        generation_ = 1;
        for (const Slot& s : old)
            if (s.generation == oldGeneration) Place(s.key, s.value);
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t size_ = 0;
    std::uint32_t generation_ = 1;
};

}  // namespace engine
