// The hot-key table file as it comes: read, written and read again to the same table;
// then every command line it holds is checked and run on an order form without widgets.
#include "client/trading/hotkeys/HotkeyInterpreter.h"
#include "core/HotkeyTranslation.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzProgramDir.h"
#include "tests/support/FakeHotkeyForm.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Binary mode keeps line ends as they are, so comparing two results compares the files byte for
// byte.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds a new form with the same fixed state for each command, so that nothing one row does to
// the form reaches the next.
FakeHotkeyForm Form()
{
    using Box = IHotkeyForm::Box;
    FakeHotkeyForm form;
    form.lists[Box::Route] = {{"ARCA", "INET"}, 0};
    form.lists[Box::SubRoute] = {{"POST"}, 0};
    form.lists[Box::OrderType] = {{"LIMIT", "MARKET"}, 0};
    form.lists[Box::TimeForce] = {{"DAY", "GTC"}, 0};
    form.lists[Box::Strategy] = {{"NONE", "ALO"}, 0};
    form.prices = {{1, 10.25}, {2, 10.5}, {5, 10.38}, {7, 11}, {8, 9}};
    form.position = -300;
    form.defaultShares = 500;
    return form;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SilentNotify notify;
    SetUserNotify(&notify);
    const std::string path = FuzzProgramDir() + "HotKey.cfg";
    {
        // The inner block closes the stream, so the bytes are in the file before the table is
        // constructed from it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    HotkeyTranslation first;
    for (const HotkeyEntry& row : first.Rows()) {
        Check(row.description.size() <= HotkeyTranslation::kDescriptionMax);
        Check(row.hotKey.size() <= HotkeyTranslation::kHotKeyMax);
        Check(row.command.size() <= HotkeyTranslation::kCommandMax);
    }
    Check(first.WriteFile(path));
    const std::string written = Slurp(path);
    // Constructed after WriteFile, so it loads the rewritten file and not the raw input.
    HotkeyTranslation second;
    Check(second.IsOn() == first.IsOn());
    for (size_t i = 0; i < first.Rows().size(); ++i) {
        const HotkeyEntry& a = first.Rows()[i];
        const HotkeyEntry& b = second.Rows()[i];
        Check(a.description == b.description && a.hotKey == b.hotKey && a.command == b.command);
        // A row's number is its position in the table, counted from 0.
        Check(b.number == static_cast<int>(i));
    }
    Check(second.WriteFile(path));
    // The raw input may differ from what was written, but writing a table that was read from a
    // written file must change nothing.
    Check(Slurp(path) == written);

    HotkeyInterpreter interpreter;
    for (const HotkeyEntry& row : first.Rows()) {
        if (row.command.empty())
            continue;
        // The answer is ignored and the command runs either way, so the interpreter also gets
        // lines that the check would refuse.
        HotkeyTranslation::CheckCommand(row.command);
        FakeHotkeyForm form = Form();
        const int result = interpreter.ExecuteCommand(form, row.command);
        Check(result == 0 || result == 1);
        // A result of 0 must leave nothing posted; a result of 1 is accepted with or without a
        // post.
        Check(result == 1 || form.posted.empty());
    }
    SetUserNotify(nullptr);
    return 0;
}
