// Shared reading and writing helpers of the records and messages.
#include "net/record_io.h"

#include "foundation/log.h"

bool readByteInt(WFDeserializer& in, int32_t& value) {
    uint8_t byte = 0;
    if (!in.readByte(byte)) {
        return false;
    }
    value = byte;
    return true;
}

// Checks in.ok() first, so a field that already failed to read is not logged a second time as out
// of range. Both bounds are inclusive: with lo 0 and hi 4, 4 passes and 5 is refused.
bool checkRange(WFDeserializer& in, int32_t value, int32_t lo, int32_t hi, const char16_t* what) {
    if (!in.ok()) {
        return false;
    }
    if (value < lo || value > hi) {
        gLog.log(1, u"WFDeserializer--> %ls out of range [%d] (allowed %d to %d)", what, value, lo,
                 hi);
        in.fail(WFDeserializer::kInvalid);
        return false;
    }
    return true;
}

bool readListCount(WFDeserializer& in, int32_t& count, int32_t maxCount, int32_t minElementBytes,
                   const char16_t* what) {
    if (!in.readInt(count) || !checkRange(in, count, 0, maxCount, what)) {
        count = 0;
        return false;
    }
    // Dividing avoids overflowing count * minElementBytes. For example, 100 bytes left with 4-byte
    // elements allows at most 25, so a count of 26 fails as kOverrun. A minElementBytes of 0 skips
    // this test.
    if (minElementBytes > 0 && count > in.remaining() / minElementBytes) {
        count = 0;
        in.fail(WFDeserializer::kOverrun);
        return false;
    }
    return true;
}

bool readIntList(WFDeserializer& in, std::vector<int32_t>& list, int32_t maxCount,
                 const char16_t* what) {
    int32_t count = 0;
    if (!readListCount(in, count, maxCount, 4, what)) {
        return false;
    }
    // Values read before a short read stay appended to the list, and the caller gets false.
    for (int32_t i = 0; i < count; ++i) {
        int32_t value = 0;
        if (!in.readInt(value)) {
            return false;
        }
        list.push_back(value);
    }
    return true;
}

void writeIntList(WFSerializer& out, const std::vector<int32_t>& list) {
    out.writeInt(static_cast<int32_t>(list.size()));
    for (int32_t value : list) {
        out.writeInt(value);
    }
}
