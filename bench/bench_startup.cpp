// Start-up costs: building the main layout, and a main window from nothing to its first painted
// frame (offscreen, through the real Qt host and renderer).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "app/MainWnd.h"
#include "common/DataFolders.h"
#include "uilib/controls/StandardControls.h"
#include "uilib/core/UIDlgBuilder.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIResourceManager.h"
#include "uilib/host/qt/OffscreenRender.h"
#include "uilib/host/qt/QtUiHost.h"

namespace {

using namespace DuiLib;

void SetUpResources() {
  std::string folder = std::string(KORVALEN_RUNTIME_DIR) + "/";
  korvalen::SetProgramFolderForTesting(folder);
  CPaintManagerUI::SetInstancePath(folder);
  CPaintManagerUI::SetResourcePath(folder + "skin/");
  CResourceManager::GetInstance()->LoadResource("res.xml");
  RegisterStandardControls();
}

void BM_BuildMainLayout(benchmark::State& state) {
  for (auto _ : state) {
    CPaintManagerUI pm;
    CDialogBuilder builder;
    CControlUI* root = builder.Create("XML_MAIN", nullptr, &pm);
    benchmark::DoNotOptimize(root);
    pm.AttachDialog(root);  // the manager owns and deletes the tree
  }
}
BENCHMARK(BM_BuildMainLayout)->Unit(benchmark::kMicrosecond);

void BM_MainWindowToFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    auto window = std::make_unique<korvalen::CMainWnd>(nullptr);
    window->Create(nullptr, "KORVALEN", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0,
                   korvalen::CMainWnd::kWidth, korvalen::CMainWnd::kHeight);
    QImage image = RenderWindowToImage(window.get());
    benchmark::DoNotOptimize(image.constBits());
    window->DestroyWindow();
  }
}
BENCHMARK(BM_MainWindowToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_RepaintMainWindow(benchmark::State& state) {
  auto window = std::make_unique<korvalen::CMainWnd>(nullptr);
  window->Create(nullptr, "KORVALEN", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0,
                 korvalen::CMainWnd::kWidth, korvalen::CMainWnd::kHeight);
  for (auto _ : state) {
    QImage image = RenderWindowToImage(window.get());
    benchmark::DoNotOptimize(image.constBits());
  }
  window->DestroyWindow();
}
BENCHMARK(BM_RepaintMainWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  char* dir = std::getenv("XDG_CONFIG_HOME");
  if (!dir) setenv("XDG_CONFIG_HOME", "/tmp/korvalen-bench-config", 1);
  QApplication app(argc, argv);
  QtUiHost host;
  SetUiHost(&host);
  SetUpResources();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SetUiHost(nullptr);
  return 0;
}
