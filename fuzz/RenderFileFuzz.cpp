// libFuzzer target for the media graph's RenderFile: arbitrary bytes as a device file, sniffed and
// opened (WAVE chunks loaded whole; MIDI through FluidSynth, AMR frames and Ogg through Tremor as
// sources, measured, and decoded whole when short), then the graph's duration and a seek. Nothing is
// played: the graph is released before it runs.
// How to build and run it: fuzz/CMakeLists.txt (seed it with tests/platform/fixtures).
#include "platform/DeviceFiles.h"
#include "platform/MediaGraph.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void useScratchDevice() {
  static bool done = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/skarnfell-fuzz-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) std::abort();
    platform::setDeviceRoot(buffer.data());
    setenv("SKARNFELL_AUDIO", "null", 1);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  useScratchDevice();
  FILE* out = platform::deviceFopen("\\temp\\fuzz.bin", "wb");
  if (!out) return 0;
  if (size) std::fwrite(data, 1, size, out);
  std::fclose(out);
  IGraphBuilder* builder = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              reinterpret_cast<void**>(&builder)))) {
    return 0;
  }
  if (SUCCEEDED(builder->RenderFile(u"\\temp\\fuzz.bin", nullptr))) {
    IMediaSeeking* seeking = nullptr;
    if (SUCCEEDED(builder->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)))) {
      LONGLONG duration = 0;
      seeking->GetDuration(&duration);
      LONGLONG half = duration / 2;
      seeking->SetPositions(&half, AM_SEEKING_AbsolutePositioning, &duration, AM_SEEKING_AbsolutePositioning);
      seeking->Release();
    }
  }
  builder->Release();
  return 0;
}
