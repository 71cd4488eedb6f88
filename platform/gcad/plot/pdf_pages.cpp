#define POINTERHOLDER_TRANSITION 4
#include "gcad/plot/pdf_pages.h"

#include <libdeflate.h>

#include <exception>
#include <memory>
#include <new>
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>

#include "win/unicode.h"

namespace gcad_plot {

// The plug-in patches these bytes in place, so the form is checked rather than assumed.
Status Check_Pdf_Page_Form(const std::string& pdf) {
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

namespace {

// Every stream without a filter deflated by libdeflate at its fastest level: less than half the time of zlib's
// fastest, for smaller streams. qpdf writes a stream already deflated as it is.
void Deflate_Streams(QPDF& doc) {
  std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
      libdeflate_alloc_compressor(1), &libdeflate_free_compressor);
  if (!compressor) throw std::bad_alloc();
  std::string packed;
  for (QPDFObjectHandle& object : doc.getAllObjects()) {
    if (!object.isStream() || object.getDict().hasKey("/Filter")) continue;
    const std::shared_ptr<Buffer> data = object.getRawStreamData();
    packed.resize(libdeflate_zlib_compress_bound(compressor.get(), data->getSize()));
    packed.resize(
        libdeflate_zlib_compress(compressor.get(), data->getBuffer(), data->getSize(), packed.data(), packed.size()));
    if (packed.empty()) throw std::runtime_error("a stream could not be deflated");
    object.replaceStreamData(packed, QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
  }
}

}  // namespace

Status Write_Pdf_Document(QPDF& doc, std::string& pdf) {
  try {
    Deflate_Streams(doc);
    // Whatever is left without a filter (none is) would be deflated by zlib at its fastest.
    Pl_Flate::setCompressionLevel(1);
    QPDFWriter writer(doc);
    writer.setOutputMemory();
    writer.setCompressStreams(true);
    writer.setObjectStreamMode(qpdf_o_disable);
    writer.setDeterministicID(true);
    // Soft masks of pictures need 1.4; the version cairo wrote before.
    writer.setMinimumPDFVersion("1.5");
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    pdf.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
  } catch (const std::exception& e) {
    return Status(Plot_Error::Render_Failed, L"cannot write the PDF: " + win::Utf8_To_Wide(e.what()));
  }
  return Check_Pdf_Page_Form(pdf);
}

}  // namespace gcad_plot
