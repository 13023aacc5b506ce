// Fuzzes the settings file through the file layer: the input becomes the settings file, which
// is read and then has one value saved into it. Every other setting must read back as before
// (the password line aside, which a save drops), and the saved value exactly.
#include <cstddef>
#include <cstdint>

#include "fuzz_files.h"
#include "platform/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzfiles::scratchFolder() + "/quilvarine/settings";
    fuzzfiles::putFile(path, data, size);
    qv::SettingsFile file(path);
    qv::SettingsFile::Values before;
    if (!file.read(before)) {
        __builtin_trap();  // a small regular file always reads
    }
    const std::u16string key = u"fuzzKey";
    const std::u16string value = u"a=b\\n\r\n\xD800";
    if (!file.writeValue(key, value)) {
        __builtin_trap();
    }
    qv::SettingsFile::Values after;
    if (!file.read(after) || after[key] != value ||
        after.count(qv::SettingsFile::kDroppedKey.data()) != 0) {
        __builtin_trap();
    }
    for (const auto& [k, v] : before) {
        if (k != key && k != qv::SettingsFile::kDroppedKey && after[k] != v) {
            __builtin_trap();
        }
    }
    return 0;
}
