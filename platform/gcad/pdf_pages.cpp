/*
 * Answers questions about PDF page sizes and renders page parts through a table of functions
 * fetched from a separately loaded module. Both calls go through one lookup that loads the module
 * on first use and remembers the outcome. Sizes are kept per path and page number and checked
 * against the file's stamp, while a rendering goes to the module each time.
 */
#include "gcad/pdf_pages.h"

#include <map>
#include <mutex>
#include <utility>

#include "gcad/pdf_page_reader.h"
#include "win/folder_cache.h"
#include "win/modules.h"

namespace gcad_host {
namespace {

// The reader module, loaded once from the folder of this library; null with why when it cannot be.
const Pdf_Page_Reader* Reader(std::string& error) {
  static std::once_flag once;
  static const Pdf_Page_Reader* reader = nullptr;
  static std::string failure;
  std::call_once(once, [] {
    std::string why;
    using Entry = const Pdf_Page_Reader* (*)();
    const auto entry = reinterpret_cast<Entry>(win::Module_Entry_Beside(
        reinterpret_cast<const void*>(&Pdf_Page_Size), kPdf_Page_Reader_File, "gcad_pdf_page_reader", why));
    if (entry != nullptr) reader = entry();
    if (reader == nullptr) failure = "cannot be read without the PDF reader (" + why + ")";
  });
  // A failed load is not tried again: later calls get the same stored failure text.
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
  // Stamped before the reading, so a file that changes meanwhile no longer matches at the next
  // call and is read again.
  const win::File_Stamp now = win::Stamp_Of(path);
  std::lock_guard<std::mutex> guard(lock);
  Kept& k = kept[{path, number}];
  if (!k.read || !win::Unchanged(k.stamp, now)) {
    // Failures are kept as well; starting from a fresh record drops the old size and error.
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
