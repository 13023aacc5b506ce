// Build-time tool: makes the resource package from our UTF-8 language sources.
//   make_resource_package <output.wfr> <source folder> <table file>...
// Each table file (key, comma, text lines) becomes one string table named after the file, in
// the order given, so the last one is the package's current table. The package is read back
// and compared with the sources before it replaces the old one.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/resource_file.h"
#include "foundation/string_table_entry.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "make_resource_package: %s\n", message.c_str());
    return 1;
}

std::string parentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        return fail("usage: make_resource_package <output.wfr> <source folder> <table file>...");
    }
    const std::string output = argv[1];
    const std::u16string folder = qv::utf8ToUtf16(argv[2]);

    std::vector<std::unique_ptr<WFStringTableEntry>> tables;
    for (int i = 3; i < argc; ++i) {
        auto table = std::make_unique<WFStringTableEntry>();
        table->setFolder(folder);
        table->setName(qv::utf8ToUtf16(argv[i]));
        if (!table->loadFromText()) {
            return fail(std::string("cannot read ") + argv[2] + "/" + argv[i]);
        }
        if (table->texts().empty()) {
            return fail(std::string("no texts in ") + argv[i]);
        }
        tables.push_back(std::move(table));
    }

    std::vector<const WFResourceEntry*> entries;
    for (const auto& table : tables) {
        entries.push_back(table.get());
    }
    std::string bytes;
    if (!writeResourcePackage(entries, bytes)) {
        return fail("a table is over the package's limits (name, key or text length, pairs)");
    }

    WFResourceFile check;
    if (!check.loadFromBytes(bytes)) {
        return fail("the written package does not read back");
    }
    for (const auto& table : tables) {
        const auto* read =
            dynamic_cast<const WFStringTableEntry*>(check.entryAt(check.findEntry(table->name())));
        if (read == nullptr || read->texts() != table->texts()) {
            return fail("table " + qv::utf16ToUtf8(table->name()) +
                        " does not read back as written");
        }
    }

    const std::string folderOut = parentFolder(output);
    if (!folderOut.empty() && !qv::makeFolders(folderOut, 0755)) {
        return fail("cannot create " + folderOut);
    }
    if (!qv::writeFileAtomic(output, bytes, 0644)) {
        return fail("cannot write " + output);
    }
    return 0;
}
