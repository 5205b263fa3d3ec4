#pragma once
// One attempt of a resumable file download, run on a thread of its own.
// Writes the target path + ".temp", resumes a partial temp file with a Range
// request, optionally paces its reads, then moves the temp file into place
// and computes its MD5.
//
// Shared with the main thread without locks, in a fixed order: the worker
// publishes the MD5 and the moved file before it sets the done flag (release),
// and the front reads the MD5 only after it has seen the flag (acquire). The
// temp-file handle is guarded so that a release from the main thread never
// races a write.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

class HttpWebRequestDownloader : public std::enable_shared_from_this<HttpWebRequestDownloader> {
public:
    static constexpr int bufferSize = 4096;

    HttpWebRequestDownloader(const std::string& filePath, const std::string& url, int downloadSpeed);
    ~HttpWebRequestDownloader();

    // Prepares the temp file; false means it already holds the whole file
    // (its completion then runs on a thread of its own) and no request is needed.
    bool CheckBreakpointResume(bool isCanUsedCache, int64_t orginalSize, int64_t& donwloadSize);
    // Registers the worker and starts its thread.
    void TryDownload();
    void Stop();
    void Dispose();
    bool IsDispose() const;
    bool HasThread() const { return threadStarted_.load(std::memory_order_acquire); }
    bool ThreadRunning() const { return threadRunning_.load(std::memory_order_acquire); }
    // Worker threads of every downloader that have not ended yet (real I/O in flight, for frame drivers that
    // hold virtual time still while it runs).
    static int Running() { return running_.load(std::memory_order_acquire); }

    float progress() const;
    // The MD5 of the finished file; empty until it is published.
    std::string md5() const;
    bool IsDone() const { return m_IsDone.load(std::memory_order_acquire); }
    bool HasError() const { return error_.load(std::memory_order_acquire); }

    const std::string& downloadFileName() const { return downloadFileName_; }
    const std::string& savePath() const { return m_SaveFilePath; }
    const std::string& tempPath() const { return m_TemplateFilePath; }
    int internalTime() const { return m_InternalTime; }

private:
    static inline std::atomic<int> running_{0};

    void Transfer();
    bool OnComplete();
    // OnComplete, then the done flag on success or the error flag.
    void FinishCompletion();
    void CompleteCachedFile();
    void CloseFile();
    bool OpenTemp(const char* mode);
    void StartThread(void (HttpWebRequestDownloader::*body)());

    struct Curl;
    friend struct Curl;

    std::string m_SaveFilePath;
    std::string m_TemplateFilePath;
    std::string m_TempalteFileSuffix = ".temp";
    std::string downloadFileName_;
    std::string m_DownloadUrl;
    int downloadSpeed = 0;
    int m_InternalTime = 50;

    std::mutex fileMutex_;
    std::FILE* m_FileStream = nullptr;

    std::atomic<int64_t> m_TotalFileLength{0};
    std::atomic<int64_t> m_DownloadFileLength{0};
    std::string m_MD5Str;
    std::atomic<bool> m_IsDone{false};
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_InitOk{false};
    std::atomic<bool> error_{false};
    std::atomic<bool> m_Dispose{false};
    std::atomic<bool> m_DisposeFile{false};
    std::atomic<bool> threadStarted_{false};
    std::atomic<bool> threadRunning_{false};
    std::atomic<bool> md5Ready_{false};
};
