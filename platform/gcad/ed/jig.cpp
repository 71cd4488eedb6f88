/*
 * Runs jig drags from prompt input and logs the samples for later reading. Each accepted point
 * goes to pointer_ in world coordinates, sampler() can read it through acquirePoint, update() runs
 * when the sampler answers kNormal, and the entity's drawing is recorded. The samples and the drag
 * count are shared by all jigs of the process.
 */
#include "gcad/ed/jig.h"

#include <memory>

#include "gcad/db/gcdb_entity.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/prompts.h"
#include "gcad/ed/views.h"
#include "win/transcript.h"

namespace gcad_host {
namespace {

std::vector<Jig_Sample> g_samples;
int g_drags = 0;

GcGePoint3d Ucs_To_World(const double p[3]) {
  GcGeMatrix3d ucs;
  if (gcedGetCurrentUCS(ucs) != Gcad::eOk) ucs = GcGeMatrix3d();
  return ucs * GcGePoint3d(p[0], p[1], p[2]);
}

}  // namespace

const std::vector<Jig_Sample>& Jig_Samples() { return g_samples; }
int Jig_Drag_Count() { return g_drags; }
// The drag count is not reset, so later drags keep numbers distinct from earlier ones.
void Clear_Jig_Samples() { g_samples.clear(); }

}  // namespace gcad_host

GcEdJig::DragStatus GcEdJig::drag() {
  using namespace gcad_host;
  const int id = ++g_drags;
  std::wstring prompt = prompt_;
  for (;;) {
    Prompt_Input in = Read_Prompt_Input(prompt, {L"point", L"move"});
    prompt.clear();  // the prompt shows once; moves do not repeat it
    if (in.kind == Prompt_Input::Kind::Cancelled) return kCancel;
    double p[3] = {0, 0, 0};
    // Typed text that parses as a point counts as a click; only a move action clears this.
    bool click = true;
    if (in.kind == Prompt_Input::Kind::Action) {
      std::vector<double> n;
      if (!Action_Numbers(in.action, 2, 3, n, L"@point|@move X Y [Z]")) return kCancel;
      for (std::size_t i = 0; i < n.size(); ++i) p[i] = n[i];
      click = in.action.verb == L"point";
    } else if (in.text.empty()) {
      return kNull;
    } else if (!Parse_Typed_Point(in.text, p)) {
      win::Transcript_Write(L"需要点或选项关键字。\n");
      continue;
    }
    pointer_ = Ucs_To_World(p);
    input_ = kNormal;
    const DragStatus status = sampler();
    if (status == kNormal) (void)update();
    // The sample is logged whatever the sampler answered, even when a cancel then ends the drag.
    Jig_Sample sample;
    sample.drag = id;
    sample.point = pointer_;
    sample.status = status;
    if (const GcDbEntity* shape = entity()) {
      // The context refers to sample.drawn, so it lives only in this block and is gone before the
      // sample is moved.
      const auto context = Make_Recording_Draw(sample.drawn);
      (void)shape->worldDraw(context.get());
    }
    g_samples.push_back(std::move(sample));
    if (status == kCancel) return kCancel;
    // A click ends the drag even when the sampler found the point unchanged.
    if (click) return kNormal;
  }
}

GcEdJig::DragStatus GcEdJig::acquirePoint(GcGePoint3d& point) {
  point = pointer_;
  return input_;
}

GcEdJig::DragStatus GcEdJig::acquirePoint(GcGePoint3d& point, const GcGePoint3d&) { return acquirePoint(point); }
