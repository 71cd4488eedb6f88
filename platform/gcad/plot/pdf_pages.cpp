#include "gcad/plot/pdf_pages.h"

#include <isa-l/igzip_lib.h>
#include <nettle/md5.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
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

  // The zlib form of `data` (its header and check sum around the deflated bytes), valid until the next call.
  std::string_view Pack(const unsigned char* data, std::size_t size) {
    if (size > 0xFFFFFFFFu / 2) throw std::runtime_error("a stream is too large to deflate");
    // Room for the data stored as it is, which no deflate exceeds by more than its block headers.
    std::size_t room = size + size / 8 + 1024;
    for (;;) {
      // Written by the compressor only: a string's room would be cleared first.
      if (room > room_) {
        out_ = std::make_unique_for_overwrite<unsigned char[]>(room);
        room_ = room;
      }
      isal_deflate_stateless_init(&stream_);
      stream_.level = 1;
      stream_.level_buf = level_memory_.data();
      stream_.level_buf_size = static_cast<std::uint32_t>(level_memory_.size());
      stream_.gzip_flag = IGZIP_ZLIB;
      stream_.end_of_stream = 1;
      stream_.flush = NO_FLUSH;
      stream_.next_in = const_cast<unsigned char*>(data);
      stream_.avail_in = static_cast<std::uint32_t>(size);
      stream_.next_out = out_.get();
      stream_.avail_out = static_cast<std::uint32_t>(room);
      const int status = isal_deflate_stateless(&stream_);
      if (status == COMP_OK) return {reinterpret_cast<const char*>(out_.get()), stream_.total_out};
      if (status != STATELESS_OVERFLOW || room > 0xFFFFFFFFu / 2)
        throw std::runtime_error("a stream could not be deflated");
      room *= 2;
    }
  }

  // Room kept for a next file only while it is what a sheet's streams take, not a large picture's.
  void Release_Large_Room() {
    if (room_ <= kKept_Room) return;
    out_.reset();
    room_ = 0;
  }

 private:
  static constexpr std::size_t kKept_Room = 4 << 20;
  isal_zstream stream_{};
  std::vector<unsigned char> level_memory_;
  std::unique_ptr<unsigned char[]> out_;
  std::size_t room_ = 0;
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
  void Keep(const unsigned char* data, std::size_t size, std::string_view packed) {
    if (size > kMostBytes) return;
    kept_.insert(kept_.begin(), Entry{std::string(reinterpret_cast<const char*>(data), size), std::string(packed)});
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

constexpr char kRefMark = '\x01', kRefEnd = '\x02';

// MD5 (by nettle) of a whole text, as 32 lower-case hexadecimal digits.
std::string Md5_Hex(std::string_view bytes) {
  md5_ctx context;
  md5_init(&context);
  md5_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  std::uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&context, sizeof digest, digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * sizeof digest);
  for (const std::uint8_t byte : digest) {
    hex += kHex[byte >> 4];
    hex += kHex[byte & 0xF];
  }
  return hex;
}

// The file as qpdf's writer laid out the driver's documents without object streams, byte for byte: objects
// numbered in the order they are first met from the catalogue (keys sorted, direct objects entered where they
// stand), each stream's /Length last, a cross-reference table and the deterministic ID (MD5 of the hexadecimal MD5
// of the bytes up to it, with " QPDF "). qpdf's writer cost a sheet of few objects more than its drawing.
class Pdf_Text_Writer {
 public:
  Pdf_Text_Writer(const Pdf_Objects& objects, std::string& out, Deflater& deflater, Packed_Memo& memo)
      : objects_(objects.Objects()), out_(out), deflater_(deflater), memo_(memo), numbers_(objects_.size(), 0) {}

  void Write() {
    out_.clear();
    out_ += "%PDF-1.5\n%\xBF\xF7\xA2\xFE\n";
    Number_Of(Pdf_Objects::kCatalog);
    for (std::size_t i = 0; i < queue_.size(); ++i) Write_Object(i + 1, objects_[static_cast<std::size_t>(queue_[i])]);
    const std::size_t xref = out_.size();
    out_ += "xref\n0 " + std::to_string(queue_.size() + 1) + "\n0000000000 65535 f \n";
    char line[24];
    for (std::size_t offset : offsets_) {
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
      out_ += line;
    }
    out_ += "trailer << /Root 1 0 R /Size " + std::to_string(queue_.size() + 1) + " /ID [";
    const std::string id = Md5_Hex(Md5_Hex(out_) + " QPDF ");
    out_ += "<" + id + "><" + id + ">] >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  }

 private:
  // The new number of an object, given when it is first met.
  std::size_t Number_Of(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= numbers_.size())
      throw std::logic_error("a PDF object refers to one the file does not hold");
    std::size_t& number = numbers_[static_cast<std::size_t>(id)];
    if (number == 0) {
      queue_.push_back(id);
      number = queue_.size();
    }
    return number;
  }

  // A text with its references numbered where they are met.
  void Put(std::string_view text) {
    for (;;) {
      const std::size_t mark = text.find(kRefMark);
      out_.append(text.substr(0, mark));
      if (mark == std::string_view::npos) return;
      const std::size_t end = text.find(kRefEnd, mark);
      int id = 0;
      std::from_chars(text.data() + mark + 1, text.data() + end, id);
      out_ += std::to_string(Number_Of(id));
      out_ += " 0 R";
      text.remove_prefix(end + 1);
    }
  }

  void Write_Object(std::size_t number, const Pdf_Objects::Object& object) {
    offsets_.push_back(out_.size());
    out_ += std::to_string(number) + " 0 obj\n";
    if (!object.stream) {
      Put(object.text);
      out_ += "\nendobj\n";
      return;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(object.data.data());
    std::string_view packed;
    if (const std::string* kept = memo_.Find(data, object.data.size())) {
      packed = *kept;
    } else {
      packed = deflater_.Pack(data, object.data.size());
      if (object.may_recur) memo_.Keep(data, object.data.size(), packed);
    }
    out_ += "<<";
    Put(object.text);
    out_ += " /Filter /FlateDecode";
    Put(object.after_filter);
    out_ += " /Length " + std::to_string(packed.size()) + " >>\nstream\n";
    out_ += packed;
    out_ += "endstream\nendobj\n";
  }

  const std::vector<Pdf_Objects::Object>& objects_;
  std::string& out_;
  Deflater& deflater_;
  Packed_Memo& memo_;
  std::vector<std::size_t> numbers_;  // by object, 0 until met
  std::vector<int> queue_;
  std::vector<std::size_t> offsets_;
};

}  // namespace

Pdf_Objects::Pdf_Objects() : objects_(2) {}

int Pdf_Objects::Add() {
  objects_.emplace_back();
  return static_cast<int>(objects_.size() - 1);
}

void Pdf_Objects::Set(int id, std::string text) {
  Object& o = objects_.at(static_cast<std::size_t>(id));
  o = Object{};
  o.text = std::move(text);
}

void Pdf_Objects::Set_Stream(int id, std::string before_filter, std::string after_filter, std::string data,
                             bool may_recur) {
  Object& o = objects_.at(static_cast<std::size_t>(id));
  o.text = std::move(before_filter);
  o.after_filter = std::move(after_filter);
  o.data = std::move(data);
  o.stream = true;
  o.may_recur = may_recur;
}

void Pdf_Objects::Ref(std::string& text, int id) {
  text += kRefMark;
  text += std::to_string(id);
  text += kRefEnd;
}

Status Write_Pdf_Document(const Pdf_Objects& objects, std::string& pdf) {
  try {
    thread_local Deflater deflater;
    thread_local Packed_Memo memo;
    Pdf_Text_Writer(objects, pdf, deflater, memo).Write();
    deflater.Release_Large_Room();
  } catch (const std::exception& e) {
    return Status(Plot_Error::Render_Failed, L"cannot write the PDF: " + win::Utf8_To_Wide(e.what()));
  }
  return Check_Pdf_Page_Form(pdf);
}

}  // namespace gcad_plot
