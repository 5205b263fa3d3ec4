/*
 * Plays a video into a temporary render texture and steps subtitles along with the frames it is
 * given. Prepare sets the player's URL, queues the caller's callback and binds the texture; the
 * player's prepared or error event then reaches Answer, which runs the queue. Init picks a
 * subtitle row, loading the shared table when it is empty, and UpdateSubTittle shows or hides the
 * label for a frame. The texture is held from SetupRT until ReleaseRT, which disabling, destroying
 * and Release all go through.
 */
#include "client/platform/Video/KrelVideoCtrl.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "client/content/assetbundle/AssetBundleDefine.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/json/ConfigRow.h"
#include "client/content/json/JsonManager.h"
#include "client/content/resource/Pool/ResourceModuleHelper.h"
#include "client/startup/language/LanguageModule.h"
#include "client/ui/Adapter/AdjustVideo.h"
#include "engine/audio/AudioSettings.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace {

constexpr const char* kSubTitleFolder = "vo/";
// Beyond this a side is no widget anyone shows; it would only exhaust memory.
constexpr float kMaxSide = 16384.0f;

// Turns a layout length into a texture side from 1 to 16384: 360.2 gives 361, while zero,
// negative, NaN and infinite lengths give 1.
int RoundedSide(float v) {
    if (!std::isfinite(v) || v < 1.0f) return 1;
    return int(std::ceil(std::min(v, kMaxSide)));
}

// Reads one part of a time text, ignoring spaces around it, so " 05 " gives 5. The number must
// fill the whole part: an empty part, trailing letters or a value too large for 64 bits throws,
// and the message quotes the full text.
int64_t ParsePart(std::string_view part, const std::string& text) {
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    int64_t v = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size())
        throw std::invalid_argument("not a time text: " + text);
    return v;
}

}  // namespace

void RegisterKrelVideoCtrl() {
    if (engine::ComponentRegistry::Instance().Find("KrelVideoCtrl")) return;
    engine::RegisterComponentFields<KrelVideoCtrl>("KrelVideoCtrl", [](auto& field, auto& c) {
        field("videoPlayer", c.videoPlayer);
        field("videoRawImage", c.videoRawImage);
        field("subTitle", c.subTitle);
    });
}

// Keeps a player that is already assigned, else takes the one on this object, else adds one.
// Prepare calls this too, so it must stay harmless when run twice.
void KrelVideoCtrl::Awake() {
    if (!videoPlayer) {
        engine::VideoPlayer* player = gameObject()->GetComponent<engine::VideoPlayer>();
        videoPlayer = player ? player : gameObject()->AddComponent<engine::VideoPlayer>();
    }
}

void KrelVideoCtrl::OnEnable() {
    // A handle that is still set means the widget is already subscribed; adding again would
    // restart playback twice per device change and lose the first handle.
    if (audioHandle_) return;
    engine::Ref<KrelVideoCtrl> self(this);
    audioHandle_ = engine::AudioSettings::OnAudioConfigurationChanged().Add([self](bool) {
        if (KrelVideoCtrl* ctrl = self.Get()) ctrl->OnAudioConfigurationChanged();
    });
}

// The texture goes back here and OnEnable does not fetch another, so a widget that is enabled
// again needs Prepare or Init before it has a target. The player's hooks and waiting callbacks
// stay.
void KrelVideoCtrl::OnDisable() {
    if (audioHandle_) engine::AudioSettings::OnAudioConfigurationChanged().Remove(audioHandle_);
    audioHandle_ = 0;
    ReleaseRT();
}

void KrelVideoCtrl::OnDestroy() {
    if (audioHandle_) engine::AudioSettings::OnAudioConfigurationChanged().Remove(audioHandle_);
    audioHandle_ = 0;
    UnhookPlayer();
    // Callbacks still waiting are dropped without being run.
    pendingFinish_.clear();
    ReleaseRT();
}

// Only a playing video is restarted; a paused or merely prepared one is left as it is. The
// position is read before Stop and set again after Play.
void KrelVideoCtrl::OnAudioConfigurationChanged() {
    engine::VideoPlayer* player = videoPlayer.Get();
    if (!player || !player->isPlaying()) return;
    // A new output device stops the device's playback; start again where it was.
    const double time = player->time();
    player->Stop();
    player->Play();
    player->SetTime(time);
    engine::Log::Info("【视频】切换设备后重新播放");
}

std::string KrelVideoCtrl::GetVideoClipURL(const std::string& videoName, const std::string&,
                                           bool forceLoadFromStreamingAssets) {
    using KrelGame::AssetBundleModule::AssetBundleDefine;
    using KrelGame::AssetBundleModule::AssetBundleManager;
    if (forceLoadFromStreamingAssets) return AssetBundleDefine::GetStreamingABPath(videoName);
    // When the manager has no path for the bundle, the URL is empty; nothing is logged or thrown
    // here.
    return AssetBundleManager::GetAssetBundlePath(videoName).value_or("");
}

// Subscribes once per player, so repeated Prepare calls do not pile up handlers. If videoPlayer
// was exchanged, the old player's handlers are removed first. Needs a non-null player, which
// Prepare ensures.
void KrelVideoCtrl::HookPlayer() {
    engine::VideoPlayer* player = videoPlayer.Get();
    if (hookedPlayer_.Get() == player && preparedHandle_) return;
    UnhookPlayer();
    engine::Ref<KrelVideoCtrl> self(this);
    preparedHandle_ = player->prepareCompleted.Add([self](engine::VideoPlayer*) {
        if (KrelVideoCtrl* ctrl = self.Get()) ctrl->Answer(nullptr);
    });
    errorHandle_ = player->errorReceived.Add([self](engine::VideoPlayer*, const std::string& message) {
        if (KrelVideoCtrl* ctrl = self.Get()) ctrl->Answer(&message);
    });
    hookedPlayer_ = player;
}

// If the hooked player no longer exists there is nothing to remove, but the handles are still
// cleared so that HookPlayer subscribes afresh.
void KrelVideoCtrl::UnhookPlayer() {
    if (engine::VideoPlayer* old = hookedPlayer_.Get()) {
        old->prepareCompleted.Remove(preparedHandle_);
        old->errorReceived.Remove(errorHandle_);
    }
    hookedPlayer_ = nullptr;
    preparedHandle_ = errorHandle_ = 0;
}

// A null error means the video is prepared. Both outcomes run the same callbacks, so a callback
// cannot tell from being called that the video is ready. One answer serves the whole queue: after
// two quick Prepare calls, the first event runs both callbacks.
void KrelVideoCtrl::Answer(const std::string* error) {
    if (error) engine::Log::Error(engine::Format("KrelVideoCtrl Prepare error:{0}", *error));
    // Each waiting Prepare is answered once; one that prepares again meanwhile waits for the next answer.
    std::vector<std::function<void()>> waiting;
    // The swap empties the member before any callback runs, so a callback that calls Prepare adds
    // to a fresh list and not to the one being walked.
    waiting.swap(pendingFinish_);
    for (auto& finish : waiting) {
        if (!finish) continue;
        try {
            finish();
        } catch (const std::exception& e) {
            // A throwing callback is logged here so that the ones after it still run.
            engine::Log::Exception(e);
        }
    }
}

void KrelVideoCtrl::Prepare(const std::string& videoName, bool isStreamingAssets, std::function<void()> onFinish) {
    if (!videoPlayer) Awake();
    engine::VideoPlayer* player = videoPlayer.Get();
    player->noCameraAlpha = true;
    player->playOnAwake = false;
    player->waitForFirstFrame = true;
    player->source = engine::VideoPlayer::Source::Url;
    player->url = GetVideoClipURL(videoName, "", isStreamingAssets);
    // Hooks and callback are in place before the player starts preparing, so even an answer that
    // comes during that call finds them.
    HookPlayer();
    pendingFinish_.push_back(std::move(onFinish));
    player->Prepare();
    SetupRT();
}

// The size is taken only when a new texture is made: the widget's rectangle, or the screen when
// the transform is not a RectTransform. A texture already held keeps its size and is only released
// and bound again, so a resized widget needs ReleaseRT first.
void KrelVideoCtrl::SetupRT() {
    if (!renderTexture) {
        int width = engine::Screen::width(), height = engine::Screen::height();
        if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) {
            width = RoundedSide(rect->rect().width);
            height = RoundedSide(rect->rect().height);
        }
        engine::RenderTextureDescriptor desc(width, height, engine::RenderTextureFormat::ARGB32, 0);
        desc.msaaSamples = 1;
        renderTexture = engine::RenderTexture::GetTemporary(desc);
    } else {
        renderTexture->Release();
    }
    if (!renderTexture) {
        engine::Log::Error(movieRTPath + "不存在");
        return;
    }
    if (engine::VideoPlayer* player = videoPlayer.Get()) player->targetTexture = renderTexture;
    if (engine::RawImage* image = videoRawImage.Get()) {
        if (auto* fit = image->gameObject()->GetComponent<AdjustVideo>()) fit->DoAlign();
        image->SetTexture(renderTexture);
    }
}

// Pause(false) is the same as Play, whether or not the video was paused before.
void KrelVideoCtrl::Pause(bool isPause) {
    if (!videoPlayer) return;
    if (isPause) videoPlayer->Pause();
    else videoPlayer->Play();
}

void KrelVideoCtrl::Play() {
    if (videoPlayer) videoPlayer->Play();
}

// Does nothing when no texture is held, so the several callers may overlap. The player is detached
// before the texture goes back to the temporary pool, where someone else could get it; a different
// target set meanwhile is left alone.
void KrelVideoCtrl::ReleaseRT() {
    if (!renderTexture) return;
    if (videoPlayer && videoPlayer->targetTexture == renderTexture) videoPlayer->targetTexture.reset();
    engine::RenderTexture::ReleaseTemporary(renderTexture);
    renderTexture.reset();
}

float KrelVideoCtrl::TimeTextToFrame(const std::string& text) {
    std::vector<std::string_view> parts;
    std::string_view rest(text);
    // Each colon closes a part, and empty parts count: "1::2:3" has four parts and fails later in
    // ParsePart, not at the count.
    for (size_t at; (at = rest.find(':')) != std::string_view::npos; rest.remove_prefix(at + 1))
        parts.push_back(rest.substr(0, at));
    parts.push_back(rest);
    if (parts.size() != 4) {
        engine::Log::Error("字幕表配置的时间格式不正确，请检查配置");
        return 0;
    }
    // "00:01:02:15" gives 0 + 1800 + 60 + 15 = 1875. Parts are not limited to their usual range,
    // so 75 seconds simply count as 2250 frames. The float result is exact up to 16777216 frames,
    // about 155 hours.
    const int64_t frame = ParsePart(parts[0], text) * 108000 + ParsePart(parts[1], text) * 1800 +
                          ParsePart(parts[2], text) * 30 + ParsePart(parts[3], text);
    return float(frame);
}

// Builds the parallel cue lists, which UpdateSubTittle indexes together; the length check keeps
// those accesses in range. Empty columns give a row without cues. Any exception ends the whole
// load in LoadSubTitleConfig.
std::shared_ptr<const KrelVideoCtrl::SubTitleConfig> KrelVideoCtrl::ParseRow(const KrelGame::Utilities::ConfigRow& row) {
    auto starts = row.GetList("sub_start");
    auto ends = row.GetList("sub_end");
    auto contents = row.GetList("content");
    if (!starts || !ends || !contents) throw std::invalid_argument("a cue column is missing");
    if (starts->size() != ends->size() || starts->size() != contents->size())
        throw std::invalid_argument("the cue columns differ in length");
    auto config = std::make_shared<SubTitleConfig>();
    for (size_t i = 0; i < starts->size(); ++i) {
        const std::string* start = (*starts)[i].AsText();
        const std::string* end = (*ends)[i].AsText();
        if (!start || !end) throw std::invalid_argument("a cue time is not a text");
        config->subStart.push_back(TimeTextToFrame(*start));
        config->subEnd.push_back(TimeTextToFrame(*end));
        config->subContent.push_back((*contents)[i].ToInt32());
    }
    return config;
}

void KrelVideoCtrl::LoadSubTitleConfig() {
    if (!subTitleDict.empty()) return;
    const std::string name = kSubTitleFolder + subTitleConfigName;
    std::string variant;
    try {
        variant = KrelGame::Language::LanguageModule::Instance().VoVariant();
    } catch (const std::exception&) {
        // No language chosen yet: the table does not depend on it.
    }
    auto bytes = KrelGame::Resource::ResourceModuleHelper::LoadVariantConfigBytes(name, variant);
    // Parsed aside and kept only whole: a table that fails halfway would
    // otherwise stay half-read, as the shared rows are read once.
    std::map<int32_t, std::shared_ptr<const SubTitleConfig>> parsed;
    if (bytes && !bytes->empty()) {
        for (auto& row : KrelGame::Utilities::JsonManager::ParseConfigRows(std::move(*bytes))) {
            // The id is taken as text outside the try so that the error below can name the row
            // even when GetInt rejects it.
            const std::string id = row["id"].IsNull() ? std::string() : row["id"].ToText();
            try {
                const int32_t key = row.GetInt("id");
                // The first row with an id wins; later duplicates are skipped unparsed.
                if (parsed.count(key)) continue;
                parsed.emplace(key, ParseRow(row));
            } catch (const std::exception& e) {
                engine::Log::Error(engine::Format("[字幕]{0} id:{1} {2}", name, id, e.what()));
                throw std::runtime_error("[LanguageModule]" + name + " 格式错误, id：" + id);
            }
        }
    }
    // Covers a missing file, an empty one and a table without rows. As the shared table stays
    // empty after any failure, the next Init with a non-zero id tries again.
    if (parsed.empty()) {
        engine::Log::Error("[字幕]SubContent文件为空或不存在：" + name);
        throw std::runtime_error("[字幕]SubContent文件为空或不存在：:" + name);
    }
    subTitleDict = std::move(parsed);
}

// The old cues are dropped before loading, so a throw cannot leave the previous video's subtitles
// running; it does skip SetupRT. Id 0 loads no table, and UpdateSubTittle then leaves the label
// untouched.
void KrelVideoCtrl::Init(int32_t id) {
    titleConfig.reset();
    subTitleIndex = 0;
    subTitleId = id;
    if (id != 0) LoadSubTitleConfig();
    SetupRT();
}

void KrelVideoCtrl::UpdateSubTittle(int64_t frame) {
    engine::Label* label = subTitle.Get();
    if (subTitleId == 0 || !label) return;
    if (!titleConfig) {
        auto it = subTitleDict.find(subTitleId);
        if (it == subTitleDict.end()) return;
        // The row is looked up on first use and then held by the widget, so it outlives a Clear of
        // the shared table.
        titleConfig = it->second;
    }
    const SubTitleConfig& cues = *titleConfig;
    const auto count = int32_t(cues.subStart.size());
    const float f = float(frame);
    // One cue a call: a jump past several ends moves on by one.
    if (subTitleIndex >= 0 && subTitleIndex < count && f > cues.subEnd[size_t(subTitleIndex)]) ++subTitleIndex;
    // A cue shows after its start and up to and including its end: one from 30 to 60 is hidden at
    // 30, shown from 31 to 60, and passed at 61. The index only moves forward, so seeking back
    // does not bring earlier cues back until Init resets it.
    const bool inCue = subTitleIndex >= 0 && subTitleIndex < count && cues.subStart[size_t(subTitleIndex)] < f &&
                       f <= cues.subEnd[size_t(subTitleIndex)];
    label->gameObject()->SetActive(inCue);
    // In play mode the scripts set the localized text.
    if (inCue && !engine::Application::isPlaying())
        label->SetText(std::to_string(cues.subContent[size_t(subTitleIndex)]));
}

void KrelVideoCtrl::Release() {
    ReleaseRT();
    engine::Object::Destroy(gameObject());
    titleConfig.reset();
    subTitleIndex = 0;
}

// Affects every widget: those already holding a row carry on, while one that has not looked its
// row up yet finds nothing until the table is loaded again.
void KrelVideoCtrl::Clear() { subTitleDict.clear(); }
