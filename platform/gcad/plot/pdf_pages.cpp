#define POINTERHOLDER_TRANSITION 4
#include "gcad/plot/pdf_pages.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <new>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFCryptoImpl.hh>
#include <qpdf/QPDFCryptoProvider.hh>
#include <stdexcept>
#include <string>
#include <string_view>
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

// The file as qpdf's writer lays out the driver's documents without object streams, byte for byte: objects
// numbered in the order they are first met from the trailer's /Root (dictionary keys sorted, direct objects
// entered where they stand), each stream's /Length last, a cross-reference table and the deterministic ID (MD5 of
// the hexadecimal MD5 of the bytes up to it, with " QPDF "). qpdf's writer cost a sheet of few objects more than
// its drawing.
class Pdf_Text_Writer {
 public:
  Pdf_Text_Writer(std::string& out, Deflater& deflater, Packed_Memo& memo)
      : out_(out), deflater_(deflater), memo_(memo) {}

  void Write(QPDF& doc) {
    out_.clear();
    out_ += "%PDF-1.5\n%\xBF\xF7\xA2\xFE\n";
    QPDFObjectHandle trailer = doc.getTrailer();
    Number_Of(trailer.getKey("/Root"));
    std::vector<std::pair<std::string, QPDFObjectHandle>> kept;
    for (auto& [key, value] : trailer.getDictAsMap()) {
      if (key == "/ID" || key == "/Size" || key == "/Prev" || key == "/XRefStm" || key == "/Encrypt" || value.isNull())
        continue;
      Enter(value);
      kept.emplace_back(key, value);
    }
    for (std::size_t i = 0; i < queue_.size(); ++i) Write_Object(i + 1, queue_[i]);
    const std::size_t xref = out_.size();
    out_ += "xref\n0 " + std::to_string(queue_.size() + 1) + "\n0000000000 65535 f \n";
    char line[24];
    for (std::size_t offset : offsets_) {
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
      out_ += line;
    }
    out_ += "trailer <<";
    for (auto& [key, value] : kept) {
      out_ += ' ';
      Put_Key(key);
      out_ += ' ';
      Put(value);
    }
    out_ += " /Size " + std::to_string(queue_.size() + 1) + " /ID [";
    const std::shared_ptr<QPDFCryptoImpl> md5 = QPDFCryptoProvider::getImpl();
    const std::string id = Md5_Hex(md5.get(), Md5_Hex(md5.get(), out_) + " QPDF ");
    out_ += "<" + id + "><" + id + ">] >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  }

 private:
  static std::string Md5_Hex(QPDFCryptoImpl* md5, const std::string& bytes) {
    md5->MD5_init();
    md5->MD5_update(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    md5->MD5_finalize();
    QPDFCryptoImpl::MD5_Digest digest;
    md5->MD5_digest(digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : digest) {
      hex += kHex[b >> 4];
      hex += kHex[b & 0xF];
    }
    return hex;
  }

  // The new number of an indirect object, given when it is first met.
  std::size_t Number_Of(const QPDFObjectHandle& object) {
    const auto [it, added] = numbers_.emplace(object.getObjGen(), queue_.size() + 1);
    if (added) queue_.push_back(object);
    return it->second;
  }

  // Numbers the indirect objects a direct one holds, in the order they are written.
  void Enter(QPDFObjectHandle object) {
    if (object.isIndirect()) {
      Number_Of(object);
    } else if (object.isArray()) {
      for (QPDFObjectHandle& item : object.getArrayAsVector()) Enter(item);
    } else if (object.isDictionary()) {
      for (auto& [key, value] : object.getDictAsMap())
        if (!value.isNull()) Enter(value);
    }
  }

  // Numbered where it is met: the order in which qpdf's writer numbers the objects it writes.
  void Put(QPDFObjectHandle object) {
    if (object.isIndirect()) {
      out_ += std::to_string(Number_Of(object));
      out_ += " 0 R";
    } else {
      Put_Direct(object);
    }
  }

  // A key as a name token: most are plain, the rest escaped as qpdf escapes them.
  void Put_Key(const std::string& key) {
    for (std::size_t i = 1; i < key.size(); ++i) {
      const auto c = static_cast<unsigned char>(key[i]);
      if (c < 33 || c > 126 || std::string_view("()<>[]{}/%#").find(key[i]) != std::string_view::npos) {
        out_ += QPDFObjectHandle::newName(key).unparse();
        return;
      }
    }
    out_ += key;
  }

  // The object's own value, also for an indirect one.
  void Put_Direct(QPDFObjectHandle object) {
    if (object.isArray()) {
      out_ += '[';
      for (QPDFObjectHandle& item : object.getArrayAsVector()) {
        out_ += ' ';
        Put(item);
      }
      out_ += " ]";
    } else if (object.isDictionary()) {
      Put_Dictionary(object, nullptr);
    } else {
      out_ += object.unparseResolved();
    }
  }

  // A stream's dictionary takes its data's length last, and the filter it is deflated by in its place.
  void Put_Dictionary(QPDFObjectHandle dictionary, const std::size_t* length, bool deflated = false) {
    out_ += "<<";
    bool filter_due = deflated;
    for (auto& [key, value] : dictionary.getDictAsMap()) {
      if (filter_due && key > "/Filter") {
        out_ += " /Filter /FlateDecode";
        filter_due = false;
      }
      if (value.isNull() || (length != nullptr && key == "/Length") || (deflated && key == "/DecodeParms")) continue;
      out_ += ' ';
      Put_Key(key);
      out_ += ' ';
      Put(value);
    }
    if (filter_due) out_ += " /Filter /FlateDecode";
    if (length != nullptr) out_ += " /Length " + std::to_string(*length);
    out_ += " >>";
  }

  void Write_Object(std::size_t number, QPDFObjectHandle object) {
    offsets_.push_back(out_.size());
    out_ += std::to_string(number) + " 0 obj\n";
    if (object.isStream()) {
      QPDFObjectHandle dictionary = object.getDict();
      const std::shared_ptr<Buffer> data = object.getRawStreamData();
      // A stream without a filter is deflated as it is written; one with a filter is written as it is.
      const bool deflate = !dictionary.hasKey("/Filter");
      const std::string* packed = nullptr;
      if (deflate) {
        packed = memo_.Find(data->getBuffer(), data->getSize());
        if (packed == nullptr) {
          deflater_.Pack(data->getBuffer(), data->getSize(), packed_);
          memo_.Keep(data->getBuffer(), data->getSize(), packed_);
          packed = &packed_;
        }
      }
      const char* bytes = deflate ? packed->data() : reinterpret_cast<const char*>(data->getBuffer());
      const std::size_t size = deflate ? packed->size() : data->getSize();
      Put_Dictionary(dictionary, &size, deflate);
      out_ += "\nstream\n";
      out_.append(bytes, size);
      out_ += "endstream\nendobj\n";
      return;
    }
    Put_Direct(object);
    out_ += "\nendobj\n";
  }

  std::string& out_;
  Deflater& deflater_;
  Packed_Memo& memo_;
  std::string packed_;
  std::map<QPDFObjGen, std::size_t> numbers_;
  std::vector<QPDFObjectHandle> queue_;
  std::vector<std::size_t> offsets_;
};

}  // namespace

Status Write_Pdf_Document(QPDF& doc, std::string& pdf) {
  try {
    thread_local Deflater deflater;
    thread_local Packed_Memo memo;
    Pdf_Text_Writer(pdf, deflater, memo).Write(doc);
  } catch (const std::exception& e) {
    return Status(Plot_Error::Render_Failed, L"cannot write the PDF: " + win::Utf8_To_Wide(e.what()));
  }
  return Check_Pdf_Page_Form(pdf);
}

}  // namespace gcad_plot
