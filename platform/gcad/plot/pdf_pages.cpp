#define POINTERHOLDER_TRANSITION 4
#include "gcad/plot/pdf_pages.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>
#include <string>
#include <vector>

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

// ISA-L's level 1, whose stream and working memory are kept for the thread's next file: about half the time of
// libdeflate's fastest level for streams a few per cent larger.
class Deflater {
 public:
  Deflater() : level_memory_(ISAL_DEF_LVL1_DEFAULT) {}

  // The zlib form of `data` (its header and check sum around the deflated bytes), in `packed`.
  void Pack(const unsigned char* data, std::size_t size, std::string& packed) {
    if (size > 0xFFFFFFFFu / 2) throw std::runtime_error("a stream is too large to deflate");
    // Room for the data stored as it is, which no deflate exceeds by more than its block headers.
    std::size_t room = size + size / 8 + 1024;
    for (;;) {
      packed.resize(room);
      isal_deflate_stateless_init(&stream_);
      stream_.level = 1;
      stream_.level_buf = level_memory_.data();
      stream_.level_buf_size = static_cast<std::uint32_t>(level_memory_.size());
      stream_.gzip_flag = IGZIP_ZLIB;
      stream_.end_of_stream = 1;
      stream_.flush = NO_FLUSH;
      stream_.next_in = const_cast<unsigned char*>(data);
      stream_.avail_in = static_cast<std::uint32_t>(size);
      stream_.next_out = reinterpret_cast<unsigned char*>(packed.data());
      stream_.avail_out = static_cast<std::uint32_t>(room);
      const int status = isal_deflate_stateless(&stream_);
      if (status == COMP_OK) {
        packed.resize(stream_.total_out);
        return;
      }
      if (status != STATELESS_OVERFLOW || room > 0xFFFFFFFFu / 2)
        throw std::runtime_error("a stream could not be deflated");
      room *= 2;
    }
  }

 private:
  isal_zstream stream_{};
  std::vector<unsigned char> level_memory_;
};

// The streams deflated for the last files, the most recent first: a face's program and its other fixed streams
// come again file after file, and the same bytes deflate to the same bytes.
class Packed_Memo {
 public:
  const std::string* Find(const unsigned char* data, std::size_t size) {
    for (std::size_t i = 0; i < kept_.size(); ++i) {
      const Entry& e = kept_[i];
      if (e.raw.size() != size || (size > 0 && std::memcmp(e.raw.data(), data, size) != 0)) continue;
      std::rotate(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(i),
                  kept_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return &kept_.front().packed;
    }
    return nullptr;
  }
  void Keep(const unsigned char* data, std::size_t size, const std::string& packed) {
    if (size > kMostBytes) return;
    kept_.insert(kept_.begin(), Entry{std::string(reinterpret_cast<const char*>(data), size), packed});
    bytes_ += size;
    while (kept_.size() > kMostEntries || bytes_ > kMostBytes) {
      bytes_ -= kept_.back().raw.size();
      kept_.pop_back();
    }
  }

 private:
  static constexpr std::size_t kMostEntries = 16;
  static constexpr std::size_t kMostBytes = 4 << 20;
  struct Entry {
    std::string raw, packed;
  };
  std::vector<Entry> kept_;
  std::size_t bytes_ = 0;
};

// Every stream without a filter deflated before qpdf writes the file: qpdf writes a stream already deflated as
// it is.
void Deflate_Streams(QPDF& doc) {
  thread_local Deflater deflater;
  thread_local Packed_Memo memo;
  std::string packed;
  for (QPDFObjectHandle& object : doc.getAllObjects()) {
    if (!object.isStream() || object.getDict().hasKey("/Filter")) continue;
    const std::shared_ptr<Buffer> data = object.getRawStreamData();
    const std::string* known = memo.Find(data->getBuffer(), data->getSize());
    if (known == nullptr) {
      deflater.Pack(data->getBuffer(), data->getSize(), packed);
      memo.Keep(data->getBuffer(), data->getSize(), packed);
      known = &packed;
    }
    object.replaceStreamData(*known, QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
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
