// One SDK record of 20 members (keys of 6 to 16 bytes, values of 1 to 40
// bytes, one key set a second time) built and turned into its JSON text, against the same
// members set into an insertion-ordered JSON object and dumped.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/InterleavedMain.h"
#include "client/platform/SDK/KrelData.h"

namespace {

// Two benchmarks build their records from one shared list, one through KrelData and the other
// through nlohmann's ordered_json. Both copy the list before timing starts, so the timed part
// covers constructing a record, setting its members, serializing it and destroying it. Each state
// iteration handles kRecords records, and the rate is reported in records so the two results can
// be compared directly.
constexpr int kRecords = 100000;

// The members in setting order; the last one sets "server_id" again.
std::vector<std::pair<std::string, std::string>> Members() {
    // There are 21 pairs for 20 distinct keys. Every value is a string, even the numeric ones, so
    // the baseline writes "57" with quotes.
    return {{"pay_type", "1"},
            {"server_id", "3"},
            {"server_name", "The Northern Reach"},
            {"user_id", "u-00042"},
            {"role_id", "1099511627776"},
            {"role_name", "Quorl the Brave"},
            {"role_level", "57"},
            {"saved_balance", "1250"},
            {"item_id", "com.krelgame.gems.60"},
            {"item_local_id", "1007"},
            {"real_price", "600"},
            {"item_desc", "Sixty gems for the adventurer's purse..."},
            {"role_create_time", "1700000000"},
            {"item_count", "60"},
            {"coin_num", "60"},
            {"item_name", "60 gems"},
            {"vip_level", "4"},
            {"bill_number", "order-20261229-000123"},
            {"cp_callback_url", "https://pay.example/cb"},
            {"sub_channel_id", "3"},
            {"server_id", "4"}};
}

void BM_RecordClient(benchmark::State& state) {
    const auto members = Members();
    size_t bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            KrelData record;
            for (const auto& [k, v] : members) record.SetData(k, v);
            std::string text = record.DataToString();
            // The running length, together with the escape of text itself, makes each serialized
            // result count as used.
            bytes += text.size();
            benchmark::DoNotOptimize(text);
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_RecordBaseline(benchmark::State& state) {
    const auto members = Members();
    size_t bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            nlohmann::ordered_json record = nlohmann::ordered_json::object();
            // ordered_json finds a key by walking its members, and assigning to an existing one
            // keeps its place. The last pair therefore turns the second member from "3" into "4"
            // instead of adding a 21st.
            for (const auto& [k, v] : members) record[k] = v;
            std::string text = record.dump();
            bytes += text.size();
            benchmark::DoNotOptimize(text);
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

}  // namespace

BENCHMARK(BM_RecordClient)->Name("krel_record_20/client")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordBaseline)->Name("krel_record_20/baseline")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return krel::bench::InterleavedMain(argc, argv); }
