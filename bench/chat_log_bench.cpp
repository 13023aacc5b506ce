// Speed of the lobby's chat log (a word-wrapped text box that keeps its last 500 lines) when it
// is full: a line added (laid out, the oldest line dropped), for lines as long as the chat entry
// allows (110 characters) and as long as one frame from the server can carry (5,113), and a
// frame's drawing of the full log through a device whose backend does nothing. A server may send
// lines as fast as the connection takes them, so what a line costs must not grow with what the
// log holds. Goals: a 110-character line under 0.05 ms, a line of a whole frame under 2 ms, the
// drawing of a full log under 0.2 ms whatever its lines. Needs the generated data folder.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "null_device.h"
#include "platform/text.h"
#include "scene/d3d_font.h"
#include "ui/control_builders.h"
#include "ui/panel.h"
#include "ui/text_box.h"

namespace {

// The lobby's chat log at its place and size, in the program's small font, holding as many
// lines as it keeps, each `units` long.
struct FullChatLog {
    qvbench::NullFontDevice host;
    std::unique_ptr<CD3DFont> font = host.font(9, 0);
    WFPanel root;
    WFTextBox* log = nullptr;
    int32_t serial = 0;

    explicit FullChatLog(int64_t units) {
        root.setDevice(host.device.get());
        root.setSmallFont(font.get());
        log = addChatLog(root);
        log->setBounds(WFRect{50, 70, 600, 273});
        root.oneTimeInitTree();
        root.initDeviceObjectsTree();
        root.restoreDeviceObjectsTree();
        for (int32_t i = 0; i < kChatLogLines; ++i) {
            log->appendText(line(units));
        }
    }
    ~FullChatLog() { root.deleteDeviceObjectsTree(); }

    // A chat line as the lobby shows it: the sender, the separator, then words.
    std::u16string line(int64_t units) {
        std::u16string text = u"cy:  ";
        const std::u16string word = qv::utf8ToUtf16(std::to_string(++serial)) + u" flood ";
        while (int64_t(text.size()) < units) {
            text += word;
        }
        text.resize(size_t(units));
        return text;
    }
};

void BM_ChatLogLineAdded(benchmark::State& state) {
    FullChatLog full(state.range(0));
    const std::u16string next = full.line(state.range(0));
    for (auto _ : state) {
        full.log->appendText(next);
    }
    state.counters["lines"] = double(full.log->lines.size());
}
BENCHMARK(BM_ChatLogLineAdded)->Arg(110)->Arg(5113)->Unit(benchmark::kMicrosecond);

void BM_ChatLogDrawn(benchmark::State& state) {
    FullChatLog full(state.range(0));
    for (auto _ : state) {
        full.log->render();
    }
}
BENCHMARK(BM_ChatLogDrawn)->Arg(110)->Arg(5113)->Unit(benchmark::kMicrosecond);

}  // namespace
