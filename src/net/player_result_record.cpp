// Player result records: wire form.
#include "net/player_result_record.h"

#include "net/record_io.h"
#include "net/wire/serializer.h"

bool CMNFinalPlayRecord::read(WFDeserializer& in) {
    return in.readInt(first) && in.readInt(second);
}

void CMNFinalPlayRecord::write(WFSerializer& out) const {
    out.writeInt(first);
    out.writeInt(second);
}

// The && chain short-circuits, so the final plays list is read only when all three ints succeeded.
// Its count is refused above kMaxFinalPlays (52), or when that many 8-byte plays could not fit in
// the bytes left.
bool CMNPlayerResultRecord::read(WFDeserializer& in) {
    return in.readInt(playerId) && in.readInt(points) && in.readInt(progress) &&
           readOwnedList(in, finalPlays, kMaxFinalPlays, u"final play count");
}

void CMNPlayerResultRecord::write(WFSerializer& out) const {
    out.writeInt(playerId);
    out.writeInt(points);
    out.writeInt(progress);
    writeOwnedList(out, finalPlays);
}
