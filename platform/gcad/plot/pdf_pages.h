// A plotted PDF's file form: its objects as the driver makes them, and the file written from them as qpdf's
// writer laid it out (the page dictionaries as the host writes them: " /MediaBox", " /Resources", "/Rotate 0").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gcad/plot/plot_status.h"

namespace gcad_plot {

// The indirect objects of one file, each as its text with its keys in sorted order (qpdf's normal form: "<< /A 1
// /B [ 2 3 ] >>"); a reference to another is marked by Ref and numbered when the file is written.
class Pdf_Objects {
 public:
  // The catalogue and the page tree: the first two objects of every file.
  static constexpr int kCatalog = 0;
  static constexpr int kPages = 1;
  Pdf_Objects();

  // A new object, empty until it is set.
  int Add();
  void Set(int id, std::string text);
  // A stream: the keys of its dictionary that sort before /Filter and after it (not /Length), and its data,
  // deflated as the file is written. Data that may come again in later files (a face's program, a picture) is kept
  // deflated for them; a page's content is not.
  void Set_Stream(int id, std::string before_filter, std::string after_filter, std::string data, bool may_recur = true);
  // The reference to an object, appended to a text.
  static void Ref(std::string& text, int id);

  struct Object {
    std::string text;  // a stream's dictionary keys before /Filter
    std::string after_filter;
    std::string data;
    bool stream = false;
    bool may_recur = true;
  };
  const std::vector<Object>& Objects() const { return objects_; }

 private:
  std::vector<Object> objects_;
};

// Writes the file into `pdf` as qpdf's writer laid it out, byte for byte: objects numbered as they are first met
// from the catalogue, every stream deflated (ISA-L's fastest level), qpdf's deterministic ID; then checks the form
// (Check_Pdf_Page_Form).
Status Write_Pdf_Document(const Pdf_Objects& objects, std::string& pdf);

// The first page object must read " /MediaBox", " /Resources", "/Rotate 0" in that order with no object
// starting between them, at least 20 bytes from either end: the plug-in turns sheets by patching these bytes.
Status Check_Pdf_Page_Form(const std::string& pdf);

}  // namespace gcad_plot
