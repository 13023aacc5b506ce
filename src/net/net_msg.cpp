// The message header and the shared body shapes.
#include "net/net_msg.h"

#include "net/record_io.h"
#include "net/wire/serializer.h"

// One type byte and one int, together kHeaderBytes on the wire.
void CMNNetMsg::writeHeader(WFSerializer& out) const {
    out.writeByte(type);
    out.writeInt(sequenceNumber);
}

bool CMNNetMsg::readHeader(WFDeserializer& in) {
    uint8_t typeByte = 0;
    // type is set only after both fields are read, so on failure it keeps its constructed value.
    if (!in.readByte(typeByte) || !in.readInt(sequenceNumber)) {
        return false;
    }
    // The byte read replaces the class's type without being compared to it.
    type = typeByte;
    return true;
}

bool CMNNetMsg::read(WFDeserializer& in) {
    return readHeader(in);
}

void CMNNetMsg::write(WFSerializer& out) const {
    writeHeader(out);
}

bool CMNIntMsg::read(WFDeserializer& in) {
    return readHeader(in) && in.readInt(value);
}

void CMNIntMsg::write(WFSerializer& out) const {
    writeHeader(out);
    out.writeInt(value);
}

bool CMNCodeMsg::read(WFDeserializer& in) {
    return readHeader(in) && readByteInt(in, code);
}

void CMNCodeMsg::write(WFSerializer& out) const {
    writeHeader(out);
    // Only the low 8 bits go out: a code of 256 is sent as 0.
    out.writeByte(static_cast<uint8_t>(code));
}

bool CMNIntPairMsg::read(WFDeserializer& in) {
    return readHeader(in) && in.readInt(first) && in.readInt(second);
}

void CMNIntPairMsg::write(WFSerializer& out) const {
    writeHeader(out);
    out.writeInt(first);
    out.writeInt(second);
}
