// The bad-word check of 1,000 texts of 100 characters with 20,000 words
// loaded, against testing each text with every word by std::string::find.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/script/Utility/WordFilter.h"
#include "engine/core/Log.h"

namespace {

struct Corpus {
    std::vector<std::string> words;
    std::vector<std::string> texts;
};

// Words of 5 to 10 letters; one text in ten holds one of them somewhere
// (a few others hold one by chance).
const Corpus& TheCorpus() {
    // Built once, on the first call, which both benchmarks make before their timed loops. The
    // fixed seed gives both sides the same words and texts.
    static const Corpus corpus = [] {
        Corpus c;
        std::mt19937 rng(20);
        auto letter = [&] { return char('a' + rng() % 26); };
        while (c.words.size() < 20000) {
            // 5 + (0 to 5) gives 5 to 10 letters. Duplicates are not filtered out, so the 20,000
            // words need not all differ.
            std::string w(size_t(5 + rng() % 6), ' ');
            for (char& ch : w) ch = letter();
            c.words.push_back(std::move(w));
        }
        for (int i = 0; i < 1000; ++i) {
            std::string t(100, ' ');
            for (char& ch : t) ch = rng() % 6 == 0 ? ' ' : letter();
            if (i % 10 == 0) {
                const std::string& w = c.words[rng() % c.words.size()];
                // The start stays within 0 to 99 - size, so a 10-letter word begins at 89 at the
                // latest and the text keeps its 100 characters.
                t.replace(rng() % (100 - w.size()), w.size(), w);
            }
            c.texts.push_back(std::move(t));
        }
        return c;
    }();
    return corpus;
}

void BM_WordFilterClient(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    const Corpus& c = TheCorpus();
    nlohmann::json rows = nlohmann::json::array({{"id", "string"}});
    // Data rows follow the header row, with ids from 1: the first word becomes [1, word].
    for (size_t i = 0; i < c.words.size(); ++i) rows.push_back({int(i + 1), c.words[i]});
    const std::string badWords = rows.dump();
    const std::string ranges = R"([["id","from","to"],[1,"20","7e"]])";
    WordFilter* filter = WordFilter::Instance();
    filter->Initialize(std::vector<uint8_t>(badWords.begin(), badWords.end()),
                       std::vector<uint8_t>(ranges.begin(), ranges.end()));
    // One check ahead of the loop keeps any work done only on a first call out of the timing.
    filter->HasFilterWord("warm up");
    int64_t hits = 0;
    for (auto _ : state) {
        for (const std::string& t : c.texts) hits += filter->HasFilterWord(t);
        benchmark::DoNotOptimize(hits);
    }
    // Hits per pass: 6,500 hits over 50 iterations show as 130, so the two sides can be compared
    // whatever their iteration counts.
    state.counters["hits"] = double(hits) / double(state.iterations());
    WordFilter::ResetForTests();
}

void BM_WordFilterBaseline(benchmark::State& state) {
    const Corpus& c = TheCorpus();
    int64_t hits = 0;
    for (auto _ : state) {
        for (const std::string& t : c.texts) {
            bool bad = false;
            // A text without a bad word costs all 20,000 searches; one with a match stops at the
            // first word found, so it counts once.
            for (const std::string& w : c.words) {
                if (t.find(w) != std::string::npos) {
                    bad = true;
                    break;
                }
            }
            hits += bad;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits) / double(state.iterations());
}

}  // namespace

// The names differ only after the slash, so one filter on the shared part runs the pair.
BENCHMARK(BM_WordFilterClient)->Name("wordfilter_1000x100_20k_words/client");
BENCHMARK(BM_WordFilterBaseline)->Name("wordfilter_1000x100_20k_words/baseline");

BENCHMARK_MAIN();
