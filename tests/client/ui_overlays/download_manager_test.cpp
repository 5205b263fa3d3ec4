/*
 * Drives real HTTP downloads and checks three things together: which callbacks run, how many
 * requests hold the spinner, and when the retry box appears. Requests finish in some later frame,
 * so the tests step frames until a condition holds instead of expecting an answer at once.
 * Callbacks land in `got` under the number given to Record(), while spinner->normal_count rises
 * with a request and must be back at 0 when it ends. The last download argument is a hint id: 0
 * means fail at once, 3001 means ask the user first.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "OverlayBundleFixture.h"
#include "client/net/netutil/DownloadManager.h"

using namespace overlaytest;

// The script download manager against the content server on 127.0.0.1,
// with the spinner loaded.
class DownloadManagerTest : public OverlayBundleFixture {
protected:
    // The base comes first, because loading the spinner needs the running server and loader it
    // sets up.
    void SetUp() override {
        OverlayBundleFixture::SetUp();
        spinner = LoadedSpinner();
        dm = engine::GameObject::Create("GameManager_dm")->AddComponent<Tovrel::DownloadManager>();
        url = Base("cdn1") + "/";
    }
    // The optional is stored as it came, so a failure (nullopt) stays distinct from an empty file
    // ("").
    Tovrel::DownloadManager::TextCallback Record(int id) {
        return [this, id](const std::optional<std::string>& text) { got.push_back({id, text}); };
    }
    // Steps frames (virtual time still) until `n` callbacks came or the box is up.
    bool WaitCalls(size_t n) {
        // Counts from the start of the test, since `got` is never cleared: a second wait in the
        // same test asks for 2, not 1.
        return StepUntil([&] { return got.size() >= n; });
    }
    // HasInstance() guards GetInst(), so that polling alone does not bring a manager into being.
    bool WaitBox() {
        return StepUntil([] { return UI_MessageBox_Manager::HasInstance() && UI_MessageBox_Manager::GetInst()->MessageBox(); });
    }
    static UI_MessageBox_Update* Box() { return UI_MessageBox_Manager::GetInst()->MessageBox(); }

    UI_Waiting_Panel_Manager* spinner = nullptr;
    Tovrel::DownloadManager* dm = nullptr;
    std::string url;
    std::vector<std::pair<int, std::optional<std::string>>> got;
};

TEST_F(DownloadManagerTest, EachRequestGetsItsOwnIdAndText) {
    Serve("a.txt", "alpha");
    Serve("b.txt", "\xe4\xb8\xad\xe6\x96\x87 beta");
    Serve("empty.txt", "");
    const int a = dm->HttpDownload(url, "a.txt", Record(1), 0);
    const int b = dm->HttpDownload(url, "b.txt", Record(2), 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(spinner->normal_count, 2) << "one spinner request each";
    EXPECT_TRUE(spinner->IsShowing());
    // This form shares the id sequence (3 follows 1 and 2) but leaves the spinner count alone.
    const int e = dm->HttpDownloadWithoutWaitting(url, "empty.txt", Record(3), 0);
    EXPECT_EQ(e, 3);
    EXPECT_EQ(spinner->normal_count, 2);
    ASSERT_TRUE(WaitCalls(3));
    // Downloads may finish in any order; sorting by the recorded number makes the index checks
    // below stable.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got[0].second, std::optional<std::string>("alpha"));
    EXPECT_EQ(got[1].second, std::optional<std::string>("\xe4\xb8\xad\xe6\x96\x87 beta"));
    EXPECT_EQ(got[2].second, std::optional<std::string>("")) << "an empty file gives an empty text";
    EXPECT_EQ(spinner->normal_count, 0);
    EXPECT_FALSE(spinner->IsShowing());
    // Once a request has been answered, its callback is no longer registered.
    EXPECT_FALSE(dm->HasCallBack(a));
}

TEST_F(DownloadManagerTest, FailureWithoutHintCallsBackNothingOnceAndHidesTheSpinner) {
    dm->HttpDownload(url, "missing.txt", Record(1), 0);
    ASSERT_TRUE(WaitCalls(1));
    // One more frame gives a wrong second callback the chance to show up before the exact count is
    // checked.
    Step();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].second, std::nullopt);
    EXPECT_FALSE(spinner->IsShowing());
    EXPECT_EQ(spinner->normal_count, 0);
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "[DownloadManager]HTTP/1.1 404 Not Found"));
    EXPECT_FALSE(UI_MessageBox_Manager::HasInstance()) << "no retry box without a hint";

    // The form without the spinner reports the same status line behind a prefix of its own.
    dm->HttpDownloadWithoutWaitting(url, "missing.txt", Record(2), 0);
    ASSERT_TRUE(WaitCalls(2));
    EXPECT_TRUE(Log().Has(engine::LogType::Error, "[DownloadManager]下载文件失败:HTTP/1.1 404 Not Found"));
}

TEST_F(DownloadManagerTest, RetryBoxOkDownloadsAgain) {
    // The file does not exist yet, so the first try gets a 404 and the hint text is offered as a
    // question.
    dm->HttpDownload(url, "late.txt", Record(1), 3001);
    ASSERT_TRUE(WaitBox());
    EXPECT_EQ(Box()->text_content->text(), "Retry the download?");
    EXPECT_EQ(Box()->text_title->text(), "Notice");
    EXPECT_TRUE(Box()->btn_cancel->activeSelf());
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(spinner->normal_count, 1) << "the spinner stays up";
    // The file has to be there before OK is pressed, or the retry would fail again and bring up
    // another box.
    Serve("late.txt", "arrived");
    Press(Box()->btn_ok);
    ASSERT_TRUE(WaitCalls(1));
    EXPECT_EQ(got[0].second, std::optional<std::string>("arrived"));
    EXPECT_EQ(got.size(), 1u);
    EXPECT_FALSE(UI_MessageBox_Manager::HasInstance()) << "OK closed the box";
    // The request held one count through both tries and gives it back once: 1 while the box was
    // up, 0 now.
    EXPECT_EQ(spinner->normal_count, 0);
}

TEST_F(DownloadManagerTest, RetryBoxCancelNeverCallsBack) {
    // First request of a fresh manager, hence the id 1 checked at the end.
    dm->HttpDownload(url, "gone.txt", Record(1), 3001);
    ASSERT_TRUE(WaitBox());
    Press(Box()->btn_cancel);
    Step();
    Step();
    EXPECT_FALSE(UI_MessageBox_Manager::HasInstance());
    EXPECT_EQ(spinner->normal_count, 0);
    EXPECT_FALSE(spinner->IsShowing());
    // Leaves time for a late callback; cancelling ends the request without even a nullopt.
    Step(0.5);
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(dm->HasCallBack(1));
}

TEST_F(DownloadManagerTest, ForgottenAndNullCallbacksAreNotCalled) {
    Serve("a.txt", "alpha");
    const int a = dm->HttpDownload(url, "a.txt", Record(1), 0);
    // Closed before a frame is stepped, so the download is still under way and finishes without a
    // receiver.
    dm->CloseCallBack(a);
    dm->CloseCallBack(99);  // unknown: nothing
    dm->HttpDownload(url, "a.txt", nullptr, 0);
    dm->HttpDownload(url, "a.txt", Record(3), 0);
    ASSERT_TRUE(WaitCalls(1));
    // The one callback may come before the other two downloads are done; a count of 0 means that
    // all three have ended.
    ASSERT_TRUE(StepUntil([&] { return spinner->normal_count == 0; }));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, 3);

    // A forgotten request that fails with a hint still shows its box, and calls nothing.
    const int b = dm->HttpDownload(url, "gone.txt", Record(4), 3001);
    dm->CloseCallBack(b);
    ASSERT_TRUE(WaitBox());
    Serve("gone.txt", "now here");
    Press(Box()->btn_ok);
    // The callback stays forgotten across the retry: the second try succeeds, the spinner is
    // released, and `got` keeps its single entry.
    ASSERT_TRUE(StepUntil([&] { return spinner->normal_count == 0; }));
    EXPECT_EQ(got.size(), 1u);
}

// Both requests ask with the same hint text, and a text that is already listed is refused. The
// second request therefore has to keep trying until the first box closes.
TEST_F(DownloadManagerTest, TwoFailuresWithOneHintEachGetTheirBoxInTurn) {
    dm->HttpDownload(url, "x.txt", Record(1), 3001);
    dm->HttpDownload(url, "y.txt", Record(2), 3001);
    ASSERT_TRUE(WaitBox());
    Step(0.1);
    EXPECT_EQ(UI_MessageBox_Manager::StackCount(), 0u) << "the second waits: its text is listed";
    Press(Box()->btn_cancel);
    ASSERT_TRUE(WaitBox()) << "then the second request shows its own box";
    Press(Box()->btn_cancel);
    // Each cancel releases its own request, taking the count from 2 to 0.
    ASSERT_TRUE(StepUntil([&] { return spinner->normal_count == 0; }));
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(spinner->IsShowing());
}
