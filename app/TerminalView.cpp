/*
 * Looks at the engine's scene once a frame and turns what it finds into console text and button
 * presses. Attach hooks Refresh to the end of the frame, and Detach, also run by the destructor,
 * takes back what Attach set up. Refresh composes the panel's line and hands it to DrawBar when it
 * changes, then matches the open boxes against boxes_ and presses at most one button. DrawBar,
 * PrintLine, WriteLog and Finish write under mutex_ and use barShown_ to tell whether a bar row is
 * open. The mutex is not recursive, so code holding it must not call another of them or log.
 */
#include "app/TerminalView.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "client/startup/UI/UIResUpdateCtrl.h"
#include "client/startup/language/LanguageModule.h"
#include "client/ui/Other/UI_MessageBox_Update.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/RunSettings.h"
#include "engine/core/Time.h"
#include "engine/ui/Label.h"
#include "engine/ui/Widgets.h"

namespace krel::app {

namespace {

constexpr const char* kClearLine = "\r\033[K";

// The download prompt's title is bundle text 42.
constexpr int32_t kPromptTitleText = 42;

// An inactive game object gives an empty text, so a hidden label adds nothing to the bar; a null
// object does not hide the label.
std::string TextOf(const engine::Ref<engine::RichLabel>& label, const engine::Ref<engine::GameObject>& go) {
    engine::RichLabel* l = label.Get();
    engine::GameObject* g = go.Get();
    if (!l || (g && !g->activeInHierarchy())) return {};
    return l->text();
}

std::string TextOf(const engine::Ref<engine::Label>& label) {
    engine::Label* l = label.Get();
    return l ? l->text() : std::string();
}

bool Shown(const engine::Ref<engine::GameObject>& go) {
    engine::GameObject* g = go.Get();
    return g && g->activeInHierarchy();
}

// The state line's trailing dots are animated; they are not a change.
std::string WithoutDots(std::string text) {
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
    // The wide ellipsis of the packaged texts.
    static const std::string kEllipsis = "\xE2\x80\xA6";
    // The ellipsis is three bytes in UTF-8, so it is matched and cut whole; cutting single bytes
    // would leave a broken character.
    while (text.size() >= kEllipsis.size() && text.compare(text.size() - kEllipsis.size(), kEllipsis.size(), kEllipsis) == 0)
        text.resize(text.size() - kEllipsis.size());
    return text;
}

std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

}  // namespace

// Log lines on a terminal: the bar steps aside for each one.
class TerminalView::LogLines : public engine::LogSink {
public:
    explicit LogLines(TerminalView* view) : view_(view) {}
    void Write(const engine::LogEntry& entry) override {
        if (view_) view_->WriteLog(entry);
    }
    // Not owned: the view must outlive the sink's registration, which Detach ends.
    TerminalView* view_;
};

struct TerminalView::TermMode {
    termios saved{};
};

TerminalView::TerminalView(Options options) : options_(options) {}

TerminalView::Options::BoxAnswer TerminalView::BoxAnswerSetting() {
    const std::string answer = engine::RunSettings::Get("box-answer").value_or("none");
    if (answer == "ok") return Options::BoxAnswer::Ok;
    if (answer == "cancel") return Options::BoxAnswer::Cancel;
    return Options::BoxAnswer::None;
}

TerminalView::~TerminalView() { Detach(); }

void TerminalView::Attach() {
    if (attached_) return;
    attached_ = true;
    frameHook_ = engine::FrameLoop::Instance().onEndOfFrame.Add([this] { Refresh(); });
    if (options_.terminal) {
        logSink_ = std::make_shared<LogLines>(this);
        engine::Log::AddSink(logSink_);
    }
    // Keys one at a time, without echo and without waiting for them.
    if (options_.in >= 0 && isatty(options_.in) == 1) {
        auto mode = std::make_shared<TermMode>();
        if (tcgetattr(options_.in, &mode->saved) == 0) {
            termios raw = mode->saved;
            // ISIG stays set, so Ctrl-C still raises SIGINT instead of arriving as a key.
            raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
            // With both at zero a read returns at once, with 0 bytes when no key waits, so ReadKey
            // does not hold up the frame.
            raw.c_cc[VMIN] = 0;
            raw.c_cc[VTIME] = 0;
            if (tcsetattr(options_.in, TCSANOW, &raw) == 0) {
                savedMode_ = std::move(mode);
                keysRaw_ = true;
            }
        }
    }
}

// Takes up to 32 waiting bytes and folds them into one key, the last recognised one winning: Enter
// and then a lone Esc give 2.
int TerminalView::ReadKey() {
    if (!keysRaw_) return 0;
    char buf[32];
    ssize_t n = read(options_.in, buf, sizeof buf);
    int key = 0;
    for (ssize_t i = 0; i < n; ++i) {
        if (buf[i] == '\n' || buf[i] == '\r') key = 1;
        // A lone Esc; an arrow or function key is Esc followed by its sequence.
        if (buf[i] == '\033') {
            // Bytes after the Esc mean a key sequence: an Up arrow arrives as Esc [ A and gives 0,
            // while an Enter before it still gives 1.
            if (i + 1 < n) return key;
            key = 2;
        }
    }
    return key;
}

void TerminalView::Press(UI_MessageBox_Update* box, bool ok, const std::string& why) {
    PrintLine(std::string("[Box] pressing ") + (ok ? "OK" : "Cancel") + " (" + why + ")");
    // Outside the output lock: the box's action logs.
    box->ButtonFunc(ok ? box->btn_ok.Get() : box->btn_cancel.Get());
}

void TerminalView::Detach() {
    if (!attached_) return;
    attached_ = false;
    engine::FrameLoop::Instance().onEndOfFrame.Remove(frameHook_);
    if (keysRaw_ && savedMode_) tcsetattr(options_.in, TCSANOW, &savedMode_->saved);
    keysRaw_ = false;
    savedMode_.reset();
    // The sink goes before Finish, so that later log lines do not redraw the bar after its row is
    // closed.
    if (logSink_) {
        engine::Log::RemoveSink(logSink_);
        logSink_.reset();
    }
    Finish();
}

// Ends the bar's row with a newline and leaves its text standing. With no bar drawn it writes
// nothing, so repeated calls add no blank lines.
void TerminalView::Finish() {
    std::lock_guard lock(mutex_);
    if (barShown_) {
        std::fputs("\n", options_.out);
        std::fflush(options_.out);
        barShown_ = false;
    }
}

std::string TerminalView::BarLine(float value, const std::string& percent, const std::string& state,
                                  const std::string& download, int width) {
    // NaN and infinities count as 0. The clamp keeps filled between 0 and width, since a negative
    // count would become a huge size_t; width itself must not be negative.
    float v = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    // At width 30 a value of 0.5 gives 15 marks and 15 dots, and 0.99 rounds 29.7 up to 30, a full
    // bar before the end.
    int filled = int(std::lround(v * float(width)));
    std::string line = "[" + std::string(size_t(filled), '#') + std::string(size_t(width - filled), '.') + "]";
    if (!percent.empty()) line += " " + percent;
    if (!state.empty()) line += " " + state;
    if (!download.empty()) line += " | " + download;
    return OneLine(line);
}

void TerminalView::Refresh() {
    // The panel, when one is open.
    std::string line;
    if (auto* panel = engine::FindObjectOfType<KrelGame::StartUp::UIResUpdateCtrl>()) {
        engine::Slider* slider = panel->sliderProcessBar.Get();
        bool barShown = Shown(panel->nodeProcessBar) || (!panel->nodeProcessBar.Get() && slider);
        std::string percent = TextOf(panel->textLoadingProgress, panel->textLoadingProgress_go);
        std::string state = WithoutDots(TextOf(panel->textLoadingDescribe, panel->textLoadingDescribe_go));
        std::string download = TextOf(panel->textLoadingSpeed, panel->textLoadingSpeed_go);
        if (barShown || !state.empty())
            line = BarLine(slider ? slider->value() : 0.0f, percent, state, download, options_.barWidth);
    }
    // An unchanged line costs no output. An empty one is stored but not drawn, so the same line
    // coming back later is drawn again.
    if (line != bar_) {
        bar_ = line;
        if (!line.empty()) DrawBar(line);
    }

    // The boxes: each one printed as it opens; the prompt answered after its delay.
    double now = engine::Time::realtimeSinceStartupAsDouble();
    std::vector<UI_MessageBox_Update*> open = engine::FindObjectsOfType<UI_MessageBox_Update>();
    std::erase_if(boxes_, [&](const SeenBox& seen) {
        return std::find(open.begin(), open.end(), seen.box) == open.end();
    });
    UI_MessageBox_Update* toPress = nullptr;
    using BoxAnswer = Options::BoxAnswer;
    struct Answer {
        UI_MessageBox_Update* box = nullptr;
        bool ok = true;
        std::string why;
    } answer;
    for (UI_MessageBox_Update* box : open) {
        auto it = std::find_if(boxes_.begin(), boxes_.end(), [&](const SeenBox& s) {
            // The instance id is compared as well, because a new box may stand at the address of a
            // destroyed one.
            return s.box == box && s.instanceId == box->GetInstanceID();
        });
        if (it == boxes_.end()) {
            std::string title = TextOf(box->text_title);
            // Asked only as a box opens: a missing text logs a warning each time it is asked.
            std::string promptTitle =
                KrelGame::Language::LanguageModule::Instance().GetBundleString(kPromptTitleText);
            SeenBox seen{box, box->GetInstanceID(), now, !promptTitle.empty() && title == promptTitle, false};
            std::string text = "[Box] " + (title.empty() ? std::string("(no title)") : title) + ": " +
                               TextOf(box->text_content) + " [";
            if (Shown(box->btn_ok)) text += " " + (TextOf(box->text_btn_ok).empty() ? "OK" : TextOf(box->text_btn_ok));
            if (Shown(box->btn_cancel))
                text += " " + (TextOf(box->text_btn_cancel).empty() ? "Cancel" : TextOf(box->text_btn_cancel));
            text += " ]";
            PrintLine(OneLine(text));
            boxes_.push_back(seen);
            it = boxes_.end() - 1;
        }
        // A box opened at 10.0 s with a delay of 1.0 s is due from 11.0 s; pressed keeps it from
        // being answered automatically twice.
        const bool due = !it->pressed && now - it->openedAt >= options_.promptOkDelaySeconds;
        if (options_.boxAnswer == BoxAnswer::None) {
            // With no box answer set, only the prompt is pressed. A second due prompt keeps
            // pressed false and gets its turn in a later frame.
            if (it->prompt && due && !toPress && Shown(box->btn_ok)) {
                it->pressed = true;
                toPress = box;
            }
        } else if (due && !answer.box && (Shown(box->btn_ok) || Shown(box->btn_cancel))) {
            // Cancel is the last button: an OK-only box gets its OK.
            const bool ok = options_.boxAnswer == BoxAnswer::Ok ? Shown(box->btn_ok) : !Shown(box->btn_cancel);
            // ok names a button that is shown in each case: the ok setting on a box with only
            // Cancel presses Cancel.
            it->pressed = true;
            answer = {box, ok, "box-answer"};
        }
    }
    // A key answers the newest box on screen.
    if (int key = ReadKey(); key != 0 && !open.empty() && !toPress && !answer.box) {
        // ReadKey has already run, whatever the other tests say, so a key typed with no box open
        // is dropped rather than kept for the next one. Boxes first seen in the same frame share
        // openedAt, and the first of them in open wins.
        auto newest = std::max_element(open.begin(), open.end(), [&](UI_MessageBox_Update* a, UI_MessageBox_Update* b) {
            auto at = [&](UI_MessageBox_Update* x) {
                auto f = std::find_if(boxes_.begin(), boxes_.end(), [&](const SeenBox& s) { return s.box == x; });
                return f == boxes_.end() ? 0.0 : f->openedAt;
            };
            return at(a) < at(b);
        });
        UI_MessageBox_Update* box = *newest;
        const bool ok = key == 1 ? Shown(box->btn_ok) : !Shown(box->btn_cancel);
        if (Shown(box->btn_ok) || Shown(box->btn_cancel)) answer = {box, ok, key == 1 ? "Enter" : "Esc"};
    }
    // One press a frame: a press may close or open boxes.
    if (toPress) {
        PrintLine("[Box] pressing OK on the download prompt");
        // Outside the output lock: the box's action logs.
        toPress->ButtonFunc(toPress->btn_ok.Get());
    } else if (answer.box) {
        Press(answer.box, answer.ok, answer.why);
    }
}

void TerminalView::DrawBar(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (options_.terminal) {
        std::fputs(kClearLine, options_.out);
        std::fputs(line.c_str(), options_.out);
        barShown_ = true;
    } else {
        // Off a terminal barShown_ stays false, so PrintLine and WriteLog neither clear nor
        // redraw.
        std::fputs(line.c_str(), options_.out);
        std::fputs("\n", options_.out);
    }
    std::fflush(options_.out);
}

void TerminalView::PrintLine(const std::string& line) {
    std::lock_guard lock(mutex_);
    // Clearing, printing and redrawing happen under one lock: the line takes over the bar's row
    // and the bar moves down one.
    if (barShown_) std::fputs(kClearLine, options_.out);
    std::fputs(line.c_str(), options_.out);
    std::fputs("\n", options_.out);
    if (barShown_) std::fputs(bar_.c_str(), options_.out);
    std::fflush(options_.out);
}

void TerminalView::WriteLog(const engine::LogEntry& entry) {
    std::lock_guard lock(mutex_);
    if (barShown_) {
        std::fputs(kClearLine, options_.out);
        // The two streams have their own buffers, so each is flushed before the other is written;
        // otherwise the clearing and the log line could reach the terminal in the wrong order.
        std::fflush(options_.out);
    }
    std::string line = std::string("[") + engine::LogTypeName(entry.type) + "] " + entry.message;
    if (!entry.context.empty()) line += " (" + entry.context + ")";
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), options_.err);
    std::fflush(options_.err);
    if (barShown_) {
        std::fputs(bar_.c_str(), options_.out);
        std::fflush(options_.out);
    }
}

}  // namespace krel::app
