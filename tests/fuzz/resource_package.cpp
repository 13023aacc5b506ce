// Fuzzes the resource package reader and the language-table text reader with any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/resource_file.h"
#include "foundation/string_table_entry.h"

namespace {

void lookUpEverything(const WFResourceFile& package) {
    (void)package.getText(u"quilvarine.date");
    for (size_t slot = 0; slot < package.slotCount(); ++slot) {
        if (auto* table = dynamic_cast<const WFStringTableEntry*>(
                package.entryAt(static_cast<int32_t>(slot)))) {
            for (const auto& [key, text] : table->texts()) {
                (void)package.getText(key);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        WFResourceFile package;
        package.loadFromBytes(bytes);
        lookUpEverything(package);
    }
    // The same bytes behind valid magic words, so that random input reaches the entries: its
    // first four bytes become the entry count.
    {
        std::string framed("\xCC\xAA\xDD\x00\xAC\xCD\xDA\x00\x00\x00\x00\x00\x00\x00\x00\x00", 16);
        framed.append(bytes);
        WFResourceFile package;
        package.loadFromBytes(framed);
        lookUpEverything(package);
    }
    {
        WFStringTableEntry table;
        table.setName(u"fuzz");
        table.loadFromTextBytes(bytes);
        WFResourceWriter out;
        if (table.write(out)) {
            WFResourceReader in(out.bytes());
            WFStringTableEntry back;
            if (!back.read(in) || back.texts() != table.texts()) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
