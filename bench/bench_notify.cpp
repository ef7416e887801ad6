// Benchmarks of the local work of the sending commands: packing the
// timetable website into its archive and building one HTML e-mail.
#include <benchmark/benchmark.h>

#include <string>

#include "kestrova/notify/mail_message.hpp"
#include "kestrova/notify/site_deploy.hpp"

namespace {

// A page shaped like the generated website: many similar table rows.
std::string sample_page(size_t bytes) {
  std::string page = "<!doctype html><html><body><table>";
  for (int row = 0; page.size() < bytes; ++row)
    page += "<tr><td>Lớp 10A" + std::to_string(row % 12) + "</td><td>Toán</td><td>Cô Hà</td><td>Tiết " +
            std::to_string(row % 10 + 1) + "</td></tr>\n";
  return page + "</table></body></html>";
}

void BM_BuildSiteZip(benchmark::State& state) {
  const std::string page = sample_page(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    auto archive = kestrova::notify::build_site_zip(page);
    benchmark::DoNotOptimize(archive);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_BuildSiteZip)->Arg(256 << 10)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

void BM_BuildHtmlMessage(benchmark::State& state) {
  const std::string body = sample_page(64 << 10);
  for (auto _ : state) {
    auto message = kestrova::notify::build_html_message(
        {"tkb@truong.test", "Phòng Đào tạo"}, {"gv@truong.test", "Cô Lan"}, "Lịch coi thi tuần 5", body,
        "Thu, 31 Dec 2026 10:00:00 +0000", "id@truong.test");
    benchmark::DoNotOptimize(message);
  }
}
BENCHMARK(BM_BuildHtmlMessage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
