/*
 * Joins the pages of several PDF files into one and gives the result an outline with one entry per
 * source. Paths arrive in Windows form and go through win::To_Host_Path before a file is touched,
 * so Use_Host_Prefix is the call to make first. Merge_Sheets builds the whole document in memory,
 * writes it to a side file and renames that onto the target as its last step. Failures come back
 * as a text for the user, and an empty string means success.
 */
#include "siblings/merge_sheets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
// Has to stand before the first qpdf header, which reads it; level 4 leaves out qpdf's old
// PointerHolder in favour of std::shared_ptr.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/PDFVersion.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "win/unicode.h"
#include "win/vfs.h"

namespace siblings {
namespace {

// A PDF starts with its header within the first kilobyte; anything else is refused before qpdf tries to
// recover a file that never was one.
bool Has_Pdf_Header(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[1024] = {};
  in.read(head, sizeof head);
  // A file shorter than the buffer ends the read early, so only the bytes really read are
  // searched. A file that cannot be opened yields none and counts as having no header.
  const std::string bytes(head, static_cast<std::size_t>(in.gcount()));
  return bytes.find("%PDF-") != std::string::npos;
}

bool Is_File(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file passes, while a folder does not.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool Use_Host_Prefix(std::wstring& why) {
  const char* prefix = std::getenv("GCADHOST_PREFIX");
  // A variable that is set but empty counts as missing.
  if (prefix == nullptr || *prefix == 0) {
    why = L"没有 GCADHOST_PREFIX，找不到虚拟驱动器";
    return false;
  }
  win::Set_Prefix(prefix);
  return true;
}

bool Has_Support_File(const std::wstring& folder) { return Is_File(win::To_Host_Path(folder + L"\\itextsharp.dll")); }

std::wstring Merge_Sheets(const std::vector<Merge_Sheet>& sheets, const std::wstring& target) {
  if (sheets.empty()) return L"没有要合并的图纸";
  const std::string target_path = win::To_Host_Path(target);
  // The side file lies in the target's own folder, so the rename stays within one file system and
  // replaces the target in one step.
  const std::string part = target_path + ".kvmerge";
  try {
    // Every source stays open until the merged file is written: its pages are copied from it then.
    std::vector<std::unique_ptr<QPDF>> sources;
    QPDF merged;
    merged.emptyPDF();
    QPDFPageDocumentHelper pages(merged);
    QPDFObjectHandle outlines = merged.makeIndirectObject(QPDFObjectHandle::newDictionary());
    outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
    // Stays uninitialised until the first bookmark exists; the loop tells the first entry from
    // later ones by that.
    QPDFObjectHandle previous;
    PDFVersion highest;
    for (const Merge_Sheet& sheet : sheets) {
      const std::string path = win::To_Host_Path(sheet.path);
      // These early returns need no cleanup: the side file is first opened by the writer, after
      // the loop.
      if (!Is_File(path)) return L"找不到图纸文件 " + sheet.path;
      if (!Has_Pdf_Header(path)) return L"图纸文件不是 PDF：" + sheet.path;
      auto source = std::make_unique<QPDF>();
      source->setSuppressWarnings(true);
      source->processFile(path.c_str());
      std::vector<QPDFPageObjectHelper> sheet_pages = QPDFPageDocumentHelper(*source).getAllPages();
      if (sheet_pages.empty()) return L"图纸文件没有页面：" + sheet.path;
      // A default PDFVersion is the lowest, so the first sheet sets it. Sheets of 1.4, 1.7 and 1.5
      // end with 1.7.
      if (highest < source->getVersionAsPDFVersion()) highest = source->getVersionAsPDFVersion();
      for (QPDFPageObjectHelper& page : sheet_pages) pages.addPage(page, false);
      // The bookmark points at the sheet's first page as the merged file holds it.
      const std::vector<QPDFPageObjectHelper> now = pages.getAllPages();
      // addPage copies a page from another document, so the handle in sheet_pages is not the one a
      // bookmark may refer to. With 2 pages from the first sheet and 3 from the second, now holds
      // 5 and 5 - 3 = 2 is the index of the second sheet's first page.
      QPDFObjectHandle first = now[now.size() - sheet_pages.size()].getObjectHandle();
      QPDFObjectHandle item = merged.makeIndirectObject(QPDFObjectHandle::newDictionary());
      item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(win::Wide_To_Utf8(sheet.title)));
      item.replaceKey("/Parent", outlines);
      QPDFObjectHandle destination = QPDFObjectHandle::newArray();
      destination.appendItem(first);
      destination.appendItem(QPDFObjectHandle::newName("/Fit"));
      item.replaceKey("/Dest", destination);
      // Outline entries form a doubly linked list: each later one is tied to its predecessor both
      // ways, and the first hangs from the outline root.
      if (previous.isInitialized()) {
        item.replaceKey("/Prev", previous);
        previous.replaceKey("/Next", item);
      } else {
        outlines.replaceKey("/First", item);
      }
      previous = item;
      sources.push_back(std::move(source));
    }
    // The list was checked for being empty at the top, so previous holds an entry here.
    outlines.replaceKey("/Last", previous);
    outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(sheets.size())));
    QPDFObjectHandle root = merged.getRoot();
    root.replaceKey("/Outlines", outlines);
    root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
    QPDFWriter writer(merged, part.c_str());
    // The merged file says the highest version of its sheets: their pages may use what that version brought.
    writer.setMinimumPDFVersion(highest);
    writer.write();
  } catch (const std::exception& e) {
    ::unlink(part.c_str());
    return L"合并失败：" + win::Utf8_To_Wide(e.what());
  }
  // Runs after the try block has ended, when the writer and the documents are already destroyed.
  if (::rename(part.c_str(), target_path.c_str()) != 0) {
    ::unlink(part.c_str());
    return L"无法写入合并文件 " + target;
  }
  return L"";
}

}  // namespace siblings
