// The message factory: turns the bytes of one received frame into a message object by its
// type byte. It is the only place that knows every message class.
#pragma once

#include <cstdint>
#include <memory>

#include "net/net_msg.h"

class WFDeserializer;

// A new message object with its defaults for a type number that has a class; none for any
// other number (including the transport's own type 32).
std::unique_ptr<CMNNetMsg> CreateNetMsg(uint8_t type);

// Decodes one frame's message bytes. Returns the message, or none when the frame is empty,
// its type has no class, it is a local-only type, or any field is short or out of its limits;
// a refused message is destroyed here, so nothing half-read escapes. The deserializer's
// status tells a decode error (non-zero) from an unknown type (0).
std::unique_ptr<CMNNetMsg> GetNetMsgFromDeserializer(WFDeserializer& in);
