// Fuzzes the resource package reader and the language-table text reader with any bytes, both
// from memory and through the file layer (the bytes written as a package and a text file).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/resource_file.h"
#include "foundation/string_table_entry.h"
#include "fuzz_files.h"
#include "platform/text.h"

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
        const std::string folder = fuzzfiles::scratchFolder();
        fuzzfiles::putFile(folder + "/quilvarine.wfr", data, size);
        fuzzfiles::putFile(folder + "/english.txt", data, size);
        WFResourceFile fromFile;
        WFResourceFile fromMemory;
        if (fromFile.load(qv::utf8ToUtf16(folder) + u"\\quilvarine.wfr") !=
                fromMemory.loadFromBytes(bytes) ||
            fromFile.slotCount() != fromMemory.slotCount()) {
            __builtin_trap();
        }
        lookUpEverything(fromFile);
        WFStringTableEntry fromText;
        fromText.setFolder(qv::utf8ToUtf16(folder));
        fromText.setName(u"english.txt");
        WFStringTableEntry fromTextBytes;
        if (!fromText.loadFromText() || !fromTextBytes.loadFromTextBytes(bytes) ||
            fromText.texts() != fromTextBytes.texts()) {
            __builtin_trap();
        }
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
