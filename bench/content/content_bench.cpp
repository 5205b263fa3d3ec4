// Configuration-table parsing and file hashing against plain library baselines.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "client/content/json/JsonManager.h"
#include "client/content/utilities/MD5Job.h"

using namespace KrelGame::Utilities;

namespace {

// 20,000 rows: id, 3 more ints, 4 reals, 2 texts of about 400 bytes, one
// "normal" and one "table" column; about 20 MB.
const std::vector<uint8_t>& TableBytes() {
    // Built on the first call and kept for the whole run, so both parse benchmarks read the same
    // bytes and the building stays outside their timed loops.
    static const std::vector<uint8_t> bytes = [] {
        std::mt19937 rng(11);
        std::string s = R"([["id","i1","i2","i3","d0","d1","d2","d3","text0","text1",)"
                        R"({"header":"attr","type":"normal","attr":["hp","atk","def"]},)"
                        R"({"header":"drop","type":"table","drop":["item","count"]}])";
        // The header row is already in s, so each row starts with its own comma and the array
        // never ends in a stray one.
        for (int r = 0; r < 20000; ++r) {
            s += ",\n[" + std::to_string(r + 1);
            for (int i = 0; i < 3; ++i) s += "," + std::to_string(rng() % 100000);
            // std::to_string prints six decimals: a draw of 123456 becomes 123.456000.
            for (int i = 0; i < 4; ++i) s += "," + std::to_string(double(rng() % 1000000) / 1000.0);
            for (int t = 0; t < 2; ++t) {
                s += ",\"";
                for (int i = 0; i < 400; ++i) s += char('a' + rng() % 26);
                s += "\"";
            }
            // The normal cell is one array whose three values line up with hp, atk and def; the
            // table cell below holds two rows of item and count.
            s += ",[" + std::to_string(rng() % 1000) + "," + std::to_string(rng() % 100) + ",\"x\"]";
            s += ",[[" + std::to_string(rng() % 1000) + ",1],[" + std::to_string(rng() % 1000) + ",2]]]";
        }
        s += "]";
        return std::vector<uint8_t>(s.begin(), s.end());
    }();
    return bytes;
}

void ConfigTableParseClient(benchmark::State& state) {
    const auto& bytes = TableBytes();
    for (auto _ : state) {
        auto table = JsonManager::Parse2Table(std::span<const uint8_t>(bytes));
        // The expected count covers the data rows alone, without the header row.
        if (!table || table->Count() != 20000) state.SkipWithError("bad table");
        benchmark::DoNotOptimize(table);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void ConfigTableParseBaseline(benchmark::State& state) {
    const auto& bytes = TableBytes();
    for (auto _ : state) {
        // Builds a generic tree of the whole text with no mapping of columns, so this is the cost
        // of plain JSON parsing.
        auto json = nlohmann::json::parse(bytes.begin(), bytes.end());
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

const std::string& HundredMegabyteFile() {
    static const std::string path = [] {
        // The process id in the name keeps runs at the same time from sharing a file.
        const auto p = std::filesystem::temp_directory_path() / ("krel_bench_md5_" + std::to_string(::getpid()));
        std::ofstream out(p, std::ios::binary);
        std::string chunk(1 << 20, '\0');
        std::mt19937 rng(5);
        for (auto& c : chunk) c = char(rng());
        for (int i = 0; i < 100; ++i) {
            // Changing one byte makes the 100 chunks differ while the random megabyte is drawn
            // just once.
            chunk[0] = char(i);
            out.write(chunk.data(), std::streamsize(chunk.size()));
        }
        // atexit takes a plain function pointer, so the lambda can't capture p and builds the path
        // again. The two expressions must stay equal, or the file is left behind.
        std::atexit([] {
            std::filesystem::remove(std::filesystem::temp_directory_path() / ("krel_bench_md5_" + std::to_string(::getpid())));
        });
        return p.string();
    }();
    return path;
}

void Md5FileClient(benchmark::State& state) {
    const std::string& path = HundredMegabyteFile();
    for (auto _ : state) benchmark::DoNotOptimize(MD5Job::GenerateFileMD5(path));
    // 100 << 20 is 104,857,600 bytes, the 100 chunks of 1 MB written above; change both together.
    state.SetBytesProcessed(int64_t(state.iterations()) * (100 << 20));
}

void Md5FileBaseline(benchmark::State& state) {
    const std::string& path = HundredMegabyteFile();
    std::vector<char> buffer(1 << 20);
    // Fetched once and released after the loop, so no pass pays for looking up the algorithm. The
    // buffer is shared between passes for the same reason.
    EVP_MD* md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestInit_ex(ctx, md5, nullptr);
        // fread gives a short count for a last partial block and then 0, so exactly the bytes read
        // are hashed.
        size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) EVP_DigestUpdate(ctx, buffer.data(), n);
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned len = 0;
        EVP_DigestFinal_ex(ctx, digest, &len);
        EVP_MD_CTX_free(ctx);
        std::fclose(f);
        benchmark::DoNotOptimize(digest);
    }
    EVP_MD_free(md5);
    state.SetBytesProcessed(int64_t(state.iterations()) * (100 << 20));
}

}  // namespace

BENCHMARK(ConfigTableParseClient)->Name("config_table_parse/client")->Unit(benchmark::kMillisecond);
BENCHMARK(ConfigTableParseBaseline)->Name("config_table_parse/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(Md5FileClient)->Name("md5_file_100mb/client")->Unit(benchmark::kMillisecond);
BENCHMARK(Md5FileBaseline)->Name("md5_file_100mb/baseline")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
