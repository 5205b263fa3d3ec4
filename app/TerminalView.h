#pragma once
// What a headless run shows on its console: the resource-update panel as one
// bar line (redrawn in place on a terminal, a new line per change otherwise),
// log lines above it, and every native message box as it opens. It answers
// the download prompt for the user: OK a second after the prompt opens. On a
// terminal Enter presses the first button (OK) and Esc the last (Cancel) of
// the newest box; the box answer (ok, cancel or none) presses that button of
// every box a second after it opens.
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"

class UI_MessageBox_Update;

namespace krel::app {

class TerminalView {
public:
    struct Options {
        std::FILE* out = stdout;  // the bar and the boxes
        std::FILE* err = stderr;  // log lines, on a terminal (the caller turns the engine's stderr sink off)
        bool terminal = false;    // redraw the bar in place and take the log lines
        double promptOkDelaySeconds = 1.0;
        int barWidth = 30;
        enum class BoxAnswer { None, Ok, Cancel };
        BoxAnswer boxAnswer = BoxAnswer::None;
        int in = -1;  // keys (Enter, Esc) are read from this descriptor when it is a terminal's
    };
    // The answer the "box-answer" setting names (none when it is not set).
    static Options::BoxAnswer BoxAnswerSetting();
    explicit TerminalView(Options options);
    ~TerminalView();
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;

    // Hooks the view to the end of every frame (and, on a terminal, to the log).
    void Attach();
    void Detach();
    // One frame's look at the panel and the boxes (what Attach calls per frame).
    void Refresh();
    // Clears the bar line, if one is drawn, so that later output starts on a fresh line.
    void Finish();

    // The bar line for a panel state, e.g. "[######....]  60.00% Updating game data | 1.2 MB/s".
    static std::string BarLine(float value, const std::string& percent, const std::string& state,
                               const std::string& download, int width);

private:
    class LogLines;
    struct SeenBox {
        UI_MessageBox_Update* box = nullptr;
        int instanceId = 0;
        double openedAt = 0;
        bool prompt = false;
        bool pressed = false;
    };
    void WriteLog(const engine::LogEntry& entry);
    // The key pressed since the last frame: 1 Enter, 2 Esc, 0 none.
    int ReadKey();
    void Press(UI_MessageBox_Update* box, bool ok, const std::string& why);
    void DrawBar(const std::string& line);
    void PrintLine(const std::string& line);

    Options options_;
    std::mutex mutex_;  // the output: log lines may come from worker threads
    std::shared_ptr<LogLines> logSink_;
    engine::EventHandle frameHook_{};
    bool attached_ = false;
    std::string bar_;       // the line last drawn
    bool barShown_ = false;  // a bar line stands at the cursor (terminal only)
    std::vector<SeenBox> boxes_;
    bool keysRaw_ = false;  // the input terminal is in key-at-a-time mode (restored on Detach)
    struct TermMode;
    std::shared_ptr<TermMode> savedMode_;
};

}  // namespace krel::app
