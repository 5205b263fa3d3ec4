#pragma once
// The engine log: levels, an optional context object, and pluggable sinks.
// Thread-safe: workers may log; sinks are called under one lock, in order.
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Log, Warning, Error, Exception, Assert };

const char* LogTypeName(LogType type);

// Anything that can stand as the context of a log line (scene objects do).
class LogContext {
public:
    virtual ~LogContext() = default;
    virtual std::string LogName() const = 0;
};

struct LogEntry {
    LogType type = LogType::Log;
    std::string message;
    std::string context;  // the context object's name, empty when none
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

class Log {
public:
    static void Write(LogType type, std::string_view message, const LogContext* context = nullptr);
    static void Info(std::string_view message, const LogContext* context = nullptr) { Write(LogType::Log, message, context); }
    static void Warning(std::string_view message, const LogContext* context = nullptr) { Write(LogType::Warning, message, context); }
    static void Error(std::string_view message, const LogContext* context = nullptr) { Write(LogType::Error, message, context); }
    static void Assert(std::string_view message, const LogContext* context = nullptr) { Write(LogType::Assert, message, context); }
    // Logs an exception: its type-erased what() text, as an Exception line.
    static void Exception(const std::exception& e, const LogContext* context = nullptr);
    static void Exception(std::exception_ptr e, const LogContext* context = nullptr);

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    // Drops every sink, including the default stderr one.
    static void ClearSinks();
    // The stderr sink is installed by default; tests may silence it.
    static void SetStderrEnabled(bool enabled);
};

// Writes "[Type] message" lines to stderr.
class StderrSink : public LogSink {
public:
    void Write(const LogEntry& entry) override;
};

// Appends lines to a file (for the persistent folder's log).
class FileSink : public LogSink {
public:
    explicit FileSink(const std::string& path);
    ~FileSink() override;
    void Write(const LogEntry& entry) override;
    bool IsOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
};

// Keeps every entry, for tests that assert on exact lines.
class CaptureSink : public LogSink {
public:
    void Write(const LogEntry& entry) override;
    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Messages() const;
    std::vector<std::string> Messages(LogType type) const;
    // True when some entry's message equals `message` exactly.
    bool Has(std::string_view message) const;
    bool Has(LogType type, std::string_view message) const;
    // True when some entry's message contains `part`.
    bool HasPart(std::string_view part) const;
    size_t Count(LogType type) const;
    size_t CountPart(std::string_view part) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

// Installs a CaptureSink for its lifetime (and silences stderr meanwhile).
class ScopedLogCapture {
public:
    explicit ScopedLogCapture(bool silenceStderr = true);
    ~ScopedLogCapture();
    CaptureSink& operator*() { return *sink_; }
    CaptureSink* operator->() { return sink_.get(); }

private:
    std::shared_ptr<CaptureSink> sink_;
    bool restoreStderr_;
};

}  // namespace engine
