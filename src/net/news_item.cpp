// News items: wire and file form.
#include "net/news_item.h"

#include "net/wire/serializer.h"

// Reads the six ints in write order and stops at the first one that is short. The text's read
// result is not checked directly: in.ok() afterwards reports it, so a short text also returns
// false.
bool CMNNewsItem::read(WFDeserializer& in) {
    if (!in.readInt(itemId) || !in.readInt(month) || !in.readInt(day) || !in.readInt(year) ||
        !in.readInt(hour) || !in.readInt(minute)) {
        return false;
    }
    in.readWideString(text);
    return in.ok();
}

void CMNNewsItem::write(WFSerializer& out) const {
    out.writeInt(itemId);
    out.writeInt(month);
    out.writeInt(day);
    out.writeInt(year);
    out.writeInt(hour);
    out.writeInt(minute);
    out.writeWideString(text);
}
