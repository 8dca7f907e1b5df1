// A program of the framework layer whose event handler faults, for the end-to-end tests of the
// quiet ending:  vcl_fault_child HANDLER FAULT
//   HANDLER  paint (the form's OnPaint), timer (a timer's OnTimer) or sent (the form's window
//            procedure, for a message sent from another thread, as the hand-over of a second run
//            is sent from another process)
//   FAULT    null, divide, overflow or recursion (Faults.h), terminate (an exception meets a
//            noexcept boundary), or endthread (the GUI thread ends without any exception, as Wine
//            ends a thread whose stack overflow it has no room to raise)
// With the fault handled as it should be, the process ends at the fault with exit code 0 and
// writes FaultChildReport to the debugger output. Exit code 3 means that the fault went unseen
// and the message loop ran on; 2, bad arguments.
#include <string>

#include "tests/vcl/fault_child/Faults.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

namespace {

constexpr wchar_t FaultChildReport[] = L"vcl_fault_child ended quietly.";
constexpr UINT WM_FAULT = WM_USER + 1;

std::string Fault;

void Throw() { throw Exception(L"thrown where nothing may throw"); }

void NoThrowAllowed() noexcept { Throw(); }

volatile int Sink = 0;

void MakeFault() {
    if (Fault == "terminate") NoThrowAllowed();
    if (Fault == "endthread") ExitThread(0);
    Sink = faults::Make(Fault.c_str());
}

class TFaultForm : public TForm {
public:
    explicit TFaultForm(TComponent* owner) : TForm(owner) {
        SetBorderStyle(bsNone);
        SetCaption(L"FaultChild");
        SetClientWidth(64);
        SetClientHeight(48);
        // Should the fault go unseen, the program must still end.
        auto* giveUp = new TTimer(this);
        giveUp->SetInterval(10000);
        giveUp->SetOnTimer([](TObject*) { Application->Terminate(); });
    }

protected:
    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_FAULT) MakeFault();
        TForm::WndProc(Message);
    }
};

TFaultForm* FaultForm = nullptr;

DWORD WINAPI SendFault(void* window) {
    SendMessageW(static_cast<HWND>(window), WM_FAULT, 0, 0);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    InstallFaultHandler(FaultChildReport);
    if (argc != 3) return 2;
    const std::wstring handler = argv[1];
    const std::wstring fault = argv[2];
    Fault.assign(fault.begin(), fault.end());

    Application->Initialize();
    Application->CreateForm(FaultForm);
    if (handler == L"paint") {
        FaultForm->OnPaint = [](TObject*) { MakeFault(); };
    } else if (handler == L"timer") {
        auto* timer = new TTimer(FaultForm);
        timer->SetInterval(50);
        timer->SetOnTimer([](TObject*) { MakeFault(); });
    } else if (handler == L"sent") {
        CloseHandle(CreateThread(nullptr, 0, &SendFault, FaultForm->Handle(), 0, nullptr));
    } else {
        return 2;
    }
    Application->Run();
    return 3;
}
