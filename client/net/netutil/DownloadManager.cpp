#include "client/net/netutil/DownloadManager.h"

#include <algorithm>
#include <memory>

#include "client/net/netutil/HttpDownloader.h"
#include "client/startup/language/LanguageService.h"
#include "client/ui/Other/UI_MessageBox_Manager.h"
#include "client/ui/Other/UI_Waiting_Panel_Manager.h"
#include "engine/core/Log.h"

namespace Tovrel {

namespace {
enum class Answer { None, Ok, Cancel };

bool TextListed(const std::string& text) {
    if (!UI_MessageBox_Manager::HasInstance()) return false;
    const auto& listed = UI_MessageBox_Manager::GetInst()->UniqueTexts();
    return std::find(listed.begin(), listed.end(), text) != listed.end();
}
}  // namespace

int32_t DownloadManager::HttpDownload(const std::string& url, const std::string& file, TextCallback _kCallback,
                                      int32_t hint) {
    const int32_t id = AddCallBack(std::move(_kCallback));
    StartCoroutine(DownloadAsync(url, file, id, hint));
    return id;
}

int32_t DownloadManager::HttpDownloadWithoutWaitting(const std::string& url, const std::string& file,
                                                     TextCallback _kCallback, int32_t hint) {
    const int32_t id = AddCallBack(std::move(_kCallback));
    StartCoroutine(DownloadAsyncWithoutWaitting(url, file, id, hint));
    return id;
}

int32_t DownloadManager::AddCallBack(TextCallback _Action) {
    m_iCallBackID += 1;
    m_kCallBackDict[m_iCallBackID] = std::move(_Action);
    return m_iCallBackID;
}

void DownloadManager::DoCallBack(int32_t _iID, const std::optional<std::string>& obj) {
    auto it = m_kCallBackDict.find(_iID);
    if (it == m_kCallBackDict.end()) return;
    TextCallback fn = std::move(it->second);
    m_kCallBackDict.erase(it);
    if (fn) fn(obj);
}

engine::Routine DownloadManager::DownloadAsync(std::string domain, std::string file, int32_t _iCallBackID,
                                               int32_t hint) {
    return Download(std::move(domain), std::move(file), _iCallBackID, hint, true);
}

engine::Routine DownloadManager::DownloadAsyncWithoutWaitting(std::string domain, std::string file,
                                                              int32_t _iCallBackID, int32_t hint) {
    return Download(std::move(domain), std::move(file), _iCallBackID, hint, false);
}

engine::Routine DownloadManager::Download(std::string domain, std::string file, int32_t id, int32_t hint,
                                          bool waiting) {
    if (waiting) UI_Waiting_Panel_Manager::GetInstance()->ShowUI(FloatType::NORMALWAITTING);
    auto hide = [waiting] {
        if (waiting) UI_Waiting_Panel_Manager::GetInstance()->HideUI(FloatType::NORMALWAITTING);
    };
    for (;;) {
        KrelGame::Network::HttpDownloader downloader({domain});
        co_await downloader.Download(file, 10);
        if (downloader.error().empty()) {
            const auto& bytes = downloader.bytes();
            DoCallBack(id, std::string(bytes.begin(), bytes.end()));
            hide();
            co_return;
        }
        engine::Log::Error(std::string(waiting ? "[DownloadManager]" : "[DownloadManager]下载文件失败:") +
                           downloader.error());
        if (hint == 0) {
            DoCallBack(id, std::nullopt);
            hide();
            co_return;
        }
        const std::string text = LanguageService::Instance().GetLanguageHintText(hint);
        // A unique box with this text is up for another request: take ours in
        // turn, or this request would wait for a box that is never shown.
        // Named awaitables: a lambda-holding temporary inside co_await is not safe with every compiler.
        engine::WaitWhile listed{[text] { return TextListed(text); }};
        co_await listed;
        auto answer = std::make_shared<Answer>(Answer::None);
        UI_MessageBox_Manager::GetInst()->ShowMessageBox_OKCancel(
            "", text,
            [answer] {
                *answer = Answer::Ok;
                UI_MessageBox_Manager::GetInst()->CloseUI();
            },
            [answer] {
                *answer = Answer::Cancel;
                UI_MessageBox_Manager::GetInst()->CloseUI();
            },
            nullptr, nullptr, true, "", "", false, true, true);
        engine::WaitWhile unanswered{[answer] { return *answer == Answer::None; }};
        co_await unanswered;
        if (*answer == Answer::Cancel) {
            CloseCallBack(id);
            hide();
            co_return;
        }
    }
}

}  // namespace Tovrel
