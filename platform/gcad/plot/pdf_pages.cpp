#define POINTERHOLDER_TRANSITION 4
#include "gcad/plot/pdf_pages.h"

#include <exception>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "win/unicode.h"

namespace gcad_plot {

namespace {

// The plug-in patches these bytes in place, so the form is checked here rather than assumed.
Status Check_First_Page(const std::string& pdf) {
  const std::size_t n = pdf.size();
  if (n <= 40) return Status(Plot_Error::Render_Failed, L"the PDF is too short");
  const std::string_view window(pdf.data() + 20, n - 40);
  const std::size_t media = window.find(" /MediaBox");
  const std::size_t resources = window.find(" /Resources");
  const std::size_t rotate = window.find("/Rotate 0");
  if (media == std::string_view::npos || resources == std::string_view::npos || rotate == std::string_view::npos ||
      !(media < resources && resources < rotate) ||
      window.substr(media, rotate - media).find("obj") != std::string_view::npos)
    return Status(Plot_Error::Render_Failed, L"the PDF page dictionary is not in the host's form");
  return Status::Ok();
}

}  // namespace

Status Normalise_Pdf_Pages(std::string& pdf) {
  try {
    QPDF doc;
    doc.setSuppressWarnings(true);
    doc.processMemoryFile("plot", pdf.data(), pdf.size());
    QPDFPageDocumentHelper pages(doc);
    // Inherited keys move down into each page; dictionary keys are written sorted, which gives the order.
    pages.pushInheritedAttributesToPage();
    for (QPDFPageObjectHelper& page : pages.getAllPages())
      page.getObjectHandle().replaceKey("/Rotate", QPDFObjectHandle::newInteger(0));
    // cairo leaves the streams uncompressed (pdf_device.cpp): they are compressed here, once, at the fastest
    // level; streams that came compressed are copied as they are.
    Pl_Flate::setCompressionLevel(1);
    QPDFWriter writer(doc);
    writer.setOutputMemory();
    writer.setCompressStreams(true);
    writer.setObjectStreamMode(qpdf_o_disable);
    writer.setDeterministicID(true);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    pdf.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
  } catch (const std::exception& e) {
    return Status(Plot_Error::Render_Failed, L"cannot rewrite the PDF pages: " + win::Utf8_To_Wide(e.what()));
  }
  return Check_First_Page(pdf);
}

}  // namespace gcad_plot
