// The host's plot engine as a preview uses it: a plot info bound to a layout, validated, then one page shown.
// The stand-in shows a page by writing it as a PNG into the preview folder and naming it in the transcript
// ("[预览] path"); the user then closes it or asks for another sheet at the preview's prompt.
#pragma once

#include <cstdint>
#include <string>

#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_types.h"

class GcPlPlotInfo {
 public:
  void setLayout(const GcDbObjectId& layout) {
    layout_ = layout;
    validated_ = false;
  }
  GcDbObjectId layout() const { return layout_; }
  // Settings plotted instead of the layout's own (a page setup being tried); null: the layout's.
  void setOverrideSettings(const GcDbPlotSettings* settings) {
    override_ = settings;
    validated_ = false;
  }
  const GcDbPlotSettings* overrideSettings() const { return override_; }
  bool isValidated() const { return validated_; }

 private:
  friend class GcPlPlotInfoValidator;
  friend class GcPlPlotEngine;
  GcDbObjectId layout_;
  const GcDbPlotSettings* override_ = nullptr;
  bool validated_ = false;
  bool match_media_ = false;  // a paper the device lacks gives way to the device's first
};

class GcPlPlotInfoValidator {
 public:
  enum MatchingPolicy { kMatchDisabled = 1, kMatchEnabled = 2, kMatchEnabledCustom = 3, kMatchEnabledTmpCustom = 4 };
  void setMediaMatchingPolicy(MatchingPolicy policy) { policy_ = policy; }
  MatchingPolicy matchingPolicy() const { return policy_; }
  // eInvalidPlotInfo unless the info names a layout; eDeviceNotFound or eMediaNotFound when its settings name
  // a device the folders lack or a paper the device lacks.
  [[nodiscard]] Gcad::ErrorStatus validate(GcPlPlotInfo& info);

 private:
  MatchingPolicy policy_ = kMatchDisabled;
};

class GcPlPlotPageInfo {};

class GcPlPlotEngine;

// What the preview's end of page hands back: how the user left the preview.
struct GcPlPreviewEndPageInfo {
  int status = 0;  // GcPlPlotEngine::PreviewStatus
};

class GcPlPlotEngine {
 public:
  enum PreviewStatus { kNormal = 0, kPlot = 1, kCancel = 2, kNextSheet = 3, kPreviousSheet = 4 };

  explicit GcPlPlotEngine(long flags) : flags_(flags) {}
  ~GcPlPlotEngine();
  GcPlPlotEngine(const GcPlPlotEngine&) = delete;
  GcPlPlotEngine& operator=(const GcPlPlotEngine&) = delete;

  bool isPreview() const { return true; }
  // The calls come in this order; one out of order is refused with eInvalidInput.
  [[nodiscard]] Gcad::ErrorStatus beginPlot(void* progress = nullptr);
  [[nodiscard]] Gcad::ErrorStatus beginDocument(GcPlPlotInfo& info, const GCHAR* document, long copies = 1,
                                                bool toFile = false, const GCHAR* file = nullptr);
  [[nodiscard]] Gcad::ErrorStatus beginPage(GcPlPlotPageInfo& page, GcPlPlotInfo& info, bool lastPage);
  [[nodiscard]] Gcad::ErrorStatus beginGenerateGraphics();
  // Draws the page: the preview picture is written here.
  [[nodiscard]] Gcad::ErrorStatus endGenerateGraphics();
  // Shows the page and waits for the user; the status says how the preview was left.
  [[nodiscard]] Gcad::ErrorStatus endPage(GcPlPreviewEndPageInfo* info = nullptr);
  [[nodiscard]] Gcad::ErrorStatus endDocument();
  [[nodiscard]] Gcad::ErrorStatus endPlot();
  void destroy() { delete this; }

 private:
  enum class Stage { Created, Plot, Document, Page, Graphics, Drawn, Page_Ended, Document_Ended, Ended };
  [[nodiscard]] Gcad::ErrorStatus Step(Stage from, Stage to);
  int Ask_User() const;

  long flags_;
  Stage stage_ = Stage::Created;
  GcPlPlotInfo info_;
  std::wstring document_;
  std::wstring picture_;  // Windows path of the page drawn; empty when drawing failed
};

namespace GcPlPlotFactory {
enum PreviewEngineFlags { kShowPlot = 0x1, kShowNextSheet = 0x2, kShowPreviousSheet = 0x4 };
enum ProcessPlotState { kNotPlotting = 0, kForegroundPlotInProgress = 1, kBackgroundPlotInProgress = 2 };
// One engine at a time: another while one exists is refused with eInvalidInput.
[[nodiscard]] Gcad::ErrorStatus createPreviewEngine(GcPlPlotEngine*& engine, long flags = kShowPlot);
ProcessPlotState processPlotState();
}  // namespace GcPlPlotFactory

namespace gcad_plot {
// "Plot preview background" as the page colour 0xRRGGBB: the value is red + 256 green + 65536 blue in
// decimal; white when unset or not a number.
std::uint32_t Preview_Background();
// Runs the preview of a layout with its own settings (the PREVIEW command); the status of its end.
int Preview_Layout(GcDbObjectId layout, long flags);
}  // namespace gcad_plot
