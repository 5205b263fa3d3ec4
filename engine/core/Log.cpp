/*
 * Formats log entries and passes them to stderr and the registered sinks. Every level ends in
 * Log::Write, which builds one entry and hands it to stderr first, then to the sinks in the order
 * they were added. One mutex guards the sink list and the stderr switch and stays held while sinks
 * run, so a sink must not call back into Log. CaptureSink has a second mutex because its readers
 * do not take the first. ScopedLogCapture ties such a sink to a scope.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <typeinfo>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
    std::shared_ptr<StderrSink> stderrSink = std::make_shared<StderrSink>();
    bool stderrEnabled = true;
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: workers may log during exit
    return *state;
}

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Log: return "Log";
        case LogType::Warning: return "Warning";
        case LogType::Error: return "Error";
        case LogType::Exception: return "Exception";
        case LogType::Assert: return "Assert";
    }
    return "Log";
}

void Log::Write(LogType type, std::string_view message, const LogContext* context) {
    LogEntry entry;
    entry.type = type;
    entry.message.assign(message);
    // The context's name is read before the lock is taken, so a LogName that itself logs does not
    // block on it.
    if (context) entry.context = context->LogName();
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.stderrEnabled) s.stderrSink->Write(entry);
    for (auto& sink : s.sinks) sink->Write(entry);
}

void Log::Exception(const std::exception& e, const LogContext* context) {
    Write(LogType::Exception, e.what(), context);
}

void Log::Exception(std::exception_ptr e, const LogContext* context) {
    if (!e) return;
    try {
        // Rethrowing is the way to reach the object behind an exception_ptr; a null one has been
        // turned away above because it cannot be rethrown.
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        Exception(ex, context);
    } catch (...) {
        Write(LogType::Exception, "unknown exception", context);
    }
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Removes every copy of the pointer, so a sink added twice goes away in one call; an unknown
    // sink changes nothing.
    std::erase(s.sinks, sink);
}

void Log::ClearSinks() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.clear();
    // Stderr is a flag and not an entry in the list, so clearing the list alone would leave it on.
    // SetStderrEnabled(true) brings it back.
    s.stderrEnabled = false;
}

void Log::SetStderrEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.stderrEnabled = enabled;
}

// A warning "low fuel" with context "Ship" becomes "[Warning] low fuel (Ship)" and a newline;
// without a context the brackets are left out.
static std::string FormatLine(const LogEntry& entry) {
    std::string line = "[";
    line += LogTypeName(entry.type);
    line += "] ";
    line += entry.message;
    if (!entry.context.empty()) {
        line += " (";
        line += entry.context;
        line += ")";
    }
    line += '\n';
    return line;
}

void StderrSink::Write(const LogEntry& entry) {
    std::string line = FormatLine(entry);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// Append mode keeps lines from earlier runs. If opening fails, file_ stays null and Write drops
// its entries silently; IsOpen tells the two apart.
FileSink::FileSink(const std::string& path) { file_ = std::fopen(path.c_str(), "ab"); }

FileSink::~FileSink() {
    if (file_) std::fclose(file_);
}

void FileSink::Write(const LogEntry& entry) {
    if (!file_) return;
    std::string line = FormatLine(entry);
    std::fwrite(line.data(), 1, line.size(), file_);
    // Flushing each line hands it to the system at once, so it is not lost in the buffer if the
    // process crashes.
    std::fflush(file_);
}

void CaptureSink::Write(const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

std::vector<LogEntry> CaptureSink::Entries() const {
    std::lock_guard lock(mutex_);
    // The copy is made while the lock is held, so callers can walk it while other threads go on
    // logging.
    return entries_;
}

std::vector<std::string> CaptureSink::Messages() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& e : entries_) out.push_back(e.message);
    return out;
}

std::vector<std::string> CaptureSink::Messages(LogType type) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& e : entries_)
        if (e.type == type) out.push_back(e.message);
    return out;
}

bool CaptureSink::Has(std::string_view message) const {
    std::lock_guard lock(mutex_);
    for (auto& e : entries_)
        if (e.message == message) return true;
    return false;
}

bool CaptureSink::Has(LogType type, std::string_view message) const {
    std::lock_guard lock(mutex_);
    for (auto& e : entries_)
        if (e.type == type && e.message == message) return true;
    return false;
}

bool CaptureSink::HasPart(std::string_view part) const {
    std::lock_guard lock(mutex_);
    // An empty part is found in any message, so this is then true as soon as one entry exists.
    for (auto& e : entries_)
        if (e.message.find(part) != std::string::npos) return true;
    return false;
}

size_t CaptureSink::Count(LogType type) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (auto& e : entries_)
        if (e.type == type) ++n;
    return n;
}

size_t CaptureSink::CountPart(std::string_view part) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (auto& e : entries_)
        if (e.message.find(part) != std::string::npos) ++n;
    return n;
}

void CaptureSink::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

ScopedLogCapture::ScopedLogCapture(bool silenceStderr) : sink_(std::make_shared<CaptureSink>()) {
    auto& s = State();
    {
        // The lock ends with this block because AddSink takes the same mutex, which cannot be
        // locked twice by one thread.
        std::lock_guard lock(s.mutex);
        restoreStderr_ = s.stderrEnabled;
        if (silenceStderr) s.stderrEnabled = false;
    }
    Log::AddSink(sink_);
}

ScopedLogCapture::~ScopedLogCapture() {
    Log::RemoveSink(sink_);
    // Puts back the setting saved at construction, overriding changes made meanwhile. Overlapping
    // captures must therefore end in reverse order, as nested scopes do.
    Log::SetStderrEnabled(restoreStderr_);
}

}  // namespace engine
