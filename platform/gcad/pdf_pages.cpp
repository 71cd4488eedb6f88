#include "gcad/pdf_pages.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <utility>

#include "gcad/pdf_page_reader.h"
#include "win/folder_cache.h"

namespace gcad_host {
namespace {

// The reader module, loaded once from the folder of this library; null with why when it cannot be.
const Pdf_Page_Reader* Reader(std::string& error) {
  static std::once_flag once;
  static const Pdf_Page_Reader* reader = nullptr;
  static std::string failure;
  std::call_once(once, [] {
    Dl_info self{};
    std::string path = kPdf_Page_Reader_File;
    if (::dladdr(reinterpret_cast<void*>(&Pdf_Page_Size), &self) != 0 && self.dli_fname != nullptr) {
      const std::string library = self.dli_fname;
      const std::size_t slash = library.find_last_of('/');
      if (slash != std::string::npos) path = library.substr(0, slash + 1) + path;
    }
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const char* why = module == nullptr ? ::dlerror() : nullptr;
    using Entry = const Pdf_Page_Reader* (*)();
    const auto entry = module != nullptr ? reinterpret_cast<Entry>(::dlsym(module, "gcad_pdf_page_reader")) : nullptr;
    if (entry != nullptr) reader = entry();
    if (reader == nullptr) failure = "cannot be read without the PDF reader (" + (why != nullptr ? why : path) + ")";
  });
  if (reader == nullptr) error = failure;
  return reader;
}

}  // namespace

bool Pdf_Page_Size(const std::string& path, int number, double& width_pt, double& height_pt, std::string& error) {
  // An underlay asks at every extents and draw: the answer is kept while the file stays as it was.
  struct Kept {
    win::File_Stamp stamp;
    bool read = false, ok = false;
    double width = 0, height = 0;
    std::string error;
  };
  static std::mutex lock;
  static std::map<std::pair<std::string, int>, Kept> kept;
  const win::File_Stamp now = win::Stamp_Of(path);
  std::lock_guard<std::mutex> guard(lock);
  Kept& k = kept[{path, number}];
  if (!k.read || !win::Unchanged(k.stamp, now)) {
    k = Kept();
    k.stamp = now;
    k.read = true;
    const Pdf_Page_Reader* reader = Reader(k.error);
    k.ok = reader != nullptr && reader->page_size(path, number, k.width, k.height, k.error);
  }
  if (!k.ok) {
    error = k.error;
    return false;
  }
  width_pt = k.width;
  height_pt = k.height;
  return true;
}

bool Render_Pdf_Page(const std::string& path, int number, double s0, double t0, double s1, double t1, int width,
                     int height, std::vector<std::uint32_t>& argb, std::string& error) {
  const Pdf_Page_Reader* reader = Reader(error);
  return reader != nullptr && reader->render(path, number, s0, t0, s1, t1, width, height, argb, error);
}

}  // namespace gcad_host
