// Reading and writing helpers shared by the records and messages: byte fields widened to 32
// bits, list counts checked against their limits and the bytes left, and lists of owned
// records. Every check that fails puts the reader into a failed state with a log line.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/wire/serializer.h"

// Reads a byte and stores it zero-extended (0 to 255).
bool readByteInt(WFDeserializer& in, int32_t& value);

// Refuses a value read from outside that lies outside lo..hi: status kInvalid and a log line
// naming the field. Returns whether the reader is still good.
bool checkRange(WFDeserializer& in, int32_t value, int32_t lo, int32_t hi, const char16_t* what);

// Reads a list count. A negative count or one above maxCount is refused (kInvalid); a count
// whose smallest possible elements could not fit in the bytes left fails as a short frame
// (kOverrun) before anything is allocated.
bool readListCount(WFDeserializer& in, int32_t& count, int32_t maxCount, int32_t minElementBytes,
                   const char16_t* what);

// The list rule: count, then each element made with its defaults and read; an element whose
// read fails is discarded and ends the list. Elements are appended to what `list` holds.
template <typename T>
bool readOwnedList(WFDeserializer& in, std::vector<std::unique_ptr<T>>& list, int32_t maxCount,
                   const char16_t* what) {
    int32_t count = 0;
    if (!readListCount(in, count, maxCount, T::kMinWireBytes, what)) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        auto element = std::make_unique<T>();
        if (!element->read(in)) {
            return false;
        }
        list.push_back(std::move(element));
    }
    return true;
}

template <typename T>
void writeOwnedList(WFSerializer& out, const std::vector<std::unique_ptr<T>>& list) {
    out.writeInt(static_cast<int32_t>(list.size()));
    for (const auto& element : list) {
        element->write(out);
    }
}

// Lists of plain 32-bit values.
bool readIntList(WFDeserializer& in, std::vector<int32_t>& list, int32_t maxCount,
                 const char16_t* what);
void writeIntList(WFSerializer& out, const std::vector<int32_t>& list);

// No limit on how many lists of this kind may hold beyond the bytes of one frame.
constexpr int32_t kUnlimitedCount = INT32_MAX;

// Sizes of a game that bound what a record read from outside may hold.
constexpr int32_t kMaxSeats = 4;                                 // players at one table
constexpr int32_t kCardsPerDeck = 52;                            // each player brings one deck
constexpr int32_t kMaxCardsPerPile = kMaxSeats * kCardsPerDeck;  // every card of the table
constexpr int32_t kMaxCharacter = 4;  // characters are 1 to 4; 0 for none chosen
