// One news item of the master server: its id, its date and its text. The login reply carries
// them and the news file keeps them, both in the same field encoding.
#pragma once

#include <cstdint>
#include <string>

class WFSerializer;
class WFDeserializer;

class CMNNewsItem {
public:
    static constexpr int32_t kMinWireBytes = 28;

    virtual ~CMNNewsItem() = default;

    bool read(WFDeserializer& in);
    void write(WFSerializer& out) const;

    int32_t itemId = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t year = 0;
    int32_t hour = 0;  // 0 to 23
    int32_t minute = 0;
    std::u16string text;
};
