// The installer's application object: finds the hosts, then runs the one dialog.
#include "installer/dlg_setup.h"
#include "installer/host_list.h"

class CWizardApp : public CWinApp {
 public:
  BOOL InitInstance() override;
};

CWizardApp theApp;

BOOL CWizardApp::InitInstance() {
  AfxEnableControlContainer();
  G_Host_List.Discover_Hosts();
  Dlg_Setup dialog;
  (void)dialog.DoModal();
  // The program ends with the dialog: no message loop.
  return FALSE;
}
