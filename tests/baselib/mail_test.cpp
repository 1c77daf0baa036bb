#include <future>

#include "baselib/mail/mapi_sender.h"
#include "baselib/win/wide_text.h"
#include "tests/baselib/installed_product.h"
#include "tests/support/locations.h"

namespace {

using namespace test;
using enum EmailStatus;
using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

constexpr int64_t kAgentCode = 0x1'0000'0007;
const std::wstring kClients = L"SOFTWARE\\Clients\\Mail";

std::wstring Built(const std::string& file) {
  return WindowsPath(BuildPath("bin/" + file));
}

struct Observer : EmailSenderObserver {
  void OnStarted() override { Hear(L"started"); }
  void OnCompleted(EmailResult result) override {
    results.push_back(result);
    Hear(L"completed");
  }
  void OnProgress(float progress) override { Hear(FormatWide(L"%g", progress)); }
  void OnAborted() override { Hear(L"aborted"); }
  void OnMessage(const wchar_t* text) override { Hear(text); }

  void Hear(const std::wstring& event) {
    events += event + L' ';
    react(event);
  }

  std::wstring events;
  std::vector<EmailResult> results;
  std::function<void(const std::wstring&)> react = [](const std::wstring&) {};
};

// A machine whose system library has only the ANSI entry, with the clients "Plain" and a 64-bit Outlook 16.
class Mail : public testing::Test {
 protected:
  Mail() {
    EXPECT_TRUE(EnsureFolderExists(Path("temp")));
    SetEnvironmentVariableW(L"TMP", Path("temp").c_str());
    SetEnvironmentVariableW(L"HALVANE_MAIL_RECORD", Path("record").c_str());
    Answer(L"0");
    SetMachineValue(kClients + L"\\Plain", L"DllPath", Built("standin_mapi.dll"));
    SetMachineValue(kClients + L"\\Microsoft Outlook", L"DllPath", Built("standin_mapi.dll"));
    message_.SetSubject(L"Plan");
    message_.AddTo(L"a@x.org; b@x.org");
    message_.AddCc(L"c@x.org");
    message_.AddBcc(L"d@x.org");
  }
  ~Mail() override { SetMapiModule({}); }

  std::wstring Path(std::string_view name) const { return WindowsPath(scratch_.Path(name)); }
  static void Answer(const wchar_t* answer) { SetEnvironmentVariableW(L"HALVANE_MAIL_ANSWER", answer); }

  void Attach(const std::string& name, const std::string& content) {
    message_.AddAttachment({WindowsPath(scratch_.Write(name, content)), L""});
  }

  void MakeSender(const std::wstring& client, bool show_dialog = false, HWND owner = nullptr) {
    sender_ = std::make_shared<MapiEmailSender>(client, owner, show_dialog, true, machine_);
    sender_->AddObserver(&observer_);
    sender_->AddObserver(&observer_);
    sender_->SetMessage(message_);
  }

  // Whatever happens, a send completes once and leaves no temporary file.
  EmailResult Send(const std::wstring& client, bool show_dialog = false, HWND owner = nullptr) {
    scratch_.Write("record", "");
    observer_.results.clear();
    MakeSender(client, show_dialog, owner);
    const EmailResult result = sender_->Send();
    EXPECT_THAT(observer_.results, ElementsAre(result));
    EXPECT_THAT(test::ListFolder(scratch_.Path("temp")), ElementsAre());
    return result;
  }

  EmailResult SendThroughAgent(HWND owner = nullptr) {
    machine_.is_outlook_bitness_different = [](const std::wstring&) { return true; };
    message_.SetSubject(L"図面");
    return Send(kOutlookClient, true, owner);
  }

  std::string Record() const { return scratch_.Read("record"); }

  ScratchFolder scratch_;
  EmailMessage message_;
  Observer observer_;
  MailEnvironment machine_ = {Built("standin_mapi_ansi.dll"), [] { return 16; },
                              [](const std::wstring&) { return false; }, Built("TolvaMailAgent.exe")};
  std::shared_ptr<EmailSender> sender_;
};

constexpr char kMapiRecipients[] =
    "recipient=1 a@x.org SMTP:a@x.org\nrecipient=1 b@x.org SMTP:b@x.org\n"
    "recipient=2 c@x.org SMTP:c@x.org\nrecipient=3 d@x.org SMTP:d@x.org\n";

TEST(Recipients, AreSplitAndJoined) {
  EXPECT_THAT(SplitRecipients(L"one; two\r\nthree\none;One;; a\rb "),
              ElementsAre(L"one", L"two", L"three", L"One", L"a\rb"));
  EXPECT_EQ(JoinRecipients({L" a ", L"", L"b"}), L"a;b");
}

TEST(MailClients, TheUsersChoiceCountsWhenInstalled) {
  SetUserValue(kClients, L"", L"Mine");
  SetMachineValue(kClients + L"\\Mine", L"DllPath", L"");
  EXPECT_EQ(GetDefaultMailClient(), L"Mine");
  SetMachineValue(kClients, L"", L"Machine's");
  EXPECT_EQ(GetDefaultMailClient(), L"Machine's");
  SetMachineValue(kClients + L"\\Mine", L"MSIComponentID", L"{1}");
  EXPECT_EQ(GetDefaultMailClient(), L"Mine");
  EXPECT_EQ(GetOutlookMajorVersion(), 0);
  EXPECT_TRUE(IsOutlookBitnessDifferent(kOutlookClient));
}

TEST_F(Mail, AClientsLibraryLoadsWithoutChangingTheHostsSearchPath) {
  SetEnvironmentVariableW(L"CLIENT", Built("standin_mapi_ansi.dll").c_str());
  WriteRegistryValue(HKEY_LOCAL_MACHINE, kClients + L"\\Plain", L"DllPathEx", L"%CLIENT%", REG_EXPAND_SZ);
  SetDllDirectoryW(Path("temp").c_str());
  EXPECT_EQ(ModuleFilePath(LoadMapiLibrary(L"Plain").get()), Built("standin_mapi_ansi.dll"));
  EXPECT_EQ(DllDirectory(), Path("temp"));
  SetEnvironmentVariableW(L"CLIENT", L"C:\\missing.dll");
  EXPECT_EQ(ModuleFilePath(LoadMapiLibrary(L"Plain").get()), Built("standin_mapi.dll"));
  EXPECT_FALSE(LoadMapiLibrary(L""));
}

TEST_F(Mail, TheAnsiRoute) {
  Attach("café.pdf", "first");
  EXPECT_EQ(Send(L"Plain").status, Sent);
  EXPECT_EQ(Record(), "route=ansi\nflags=1\nsubject=Plan\nbody=\n" + std::string(kMapiRecipients) +
                          "name=café.pdf\npath=" + WideToUtf8(Path("café.pdf")) + "\nposition=-1\ncontent=first\n");
  EXPECT_EQ(observer_.events, L"started 0 0.25 0.35 BeforeShowUI AfterShowUI 1 completed ");
}

TEST_F(Mail, TheAnsiRouteCopiesWhatTheCodePageLacks) {
  machine_.outlook_major_version = [] { return 14; };
  Attach("図面.pdf", "first");
  Attach("план.чертёж", "second");
  SetFileAttributesW(Path("図面.pdf").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(Send(kOutlookClient, true).status, Sent);
  EXPECT_THAT(Record(), AllOf(StartsWith("route=ansi\nflags=9\n"), HasSubstr("name=attachment.pdf\n"),
                              HasSubstr("content=first\nname=attachment1\n"), EndsWith("content=second\n")));

  ASSERT_TRUE(EnsureFolderExists(Path("一時")));
  SetEnvironmentVariableW(L"TMP", Path("一時").c_str());
  EXPECT_EQ(Send(kOutlookClient).status, Sent);
  EXPECT_THAT(Record(), EndsWith("content=second\n"));
  EXPECT_THAT(test::ListFolder(scratch_.Path("一時")), ElementsAre());
}

TEST_F(Mail, TheUnicodeRoute) {
  message_.SetBody(L"本文");
  Attach("図面.pdf", "first");
  EXPECT_EQ(Send(L"Plain", true).status, Sent);
  EXPECT_EQ(Record(), "route=unicode\nflags=13\nsubject=Plan\nbody=本文\n" + std::string(kMapiRecipients) +
                          "name=図面.pdf\npath=" + WideToUtf8(Path("図面.pdf")) + "\nposition=0\ncontent=first\n");
}

TEST_F(Mail, AnAddressIsNeverAltered) {
  message_.AddBcc(L"łukasz@x.org");
  EXPECT_EQ(Send(L"Plain").status, Sent);
  EXPECT_THAT(Record(), HasSubstr("SMTP:łukasz@x.org"));
  machine_.system_library = Built("standin_mapi.dll");
  EXPECT_EQ(Send(L"Plain").status, Failed);
  EXPECT_EQ(Record(), "");
}

TEST_F(Mail, TheBridgeRouteAndItsFallback) {
  machine_.system_library = Built("standin_mapi.dll");
  SetMachineValue(kClients, L"", kOutlookClient);
  message_.SetSubject(L"件名");
  Attach("図面.pdf", "first");
  Attach("b.pdf", "second");
  EXPECT_EQ(Send(kOutlookClient, true).status, Sent);
  EXPECT_EQ(Record(),
            "route=bridge\ndialog=1\nsubject=件名\nbody=\nto=a@x.org;b@x.org;\ncc=c@x.org;\nbcc=d@x.org;\npath=" +
                WideToUtf8(Path("図面.pdf")) + "\ncontent=first\npath=" + WideToUtf8(Path("b.pdf")) +
                "\ncontent=second\nend=released\n");

  SetEnvironmentVariableW(L"HALVANE_BRIDGE_STATE", L"1");
  EXPECT_EQ(Send(kOutlookClient).status, Sent);
  EXPECT_THAT(Record(), HasSubstr("end=released\nroute=ansi\n"));
  message_.skip_bridge = true;
  EXPECT_EQ(Send(kOutlookClient).status, Sent);
  EXPECT_THAT(Record(), StartsWith("route=ansi\n"));
}

TEST_F(Mail, FailuresHaveTheirStatus) {
  Attach("a.pdf", "first");
  const std::pair<const wchar_t*, EmailResult> answers[] = {
      {L"1", {Cancelled, 1}}, {L"3", {LogonFailed, 3}}, {L"12", {AttachmentNotOpened, 12}}, {L"26", {Failed, 26}}};
  for (const auto& [answer, result] : answers) {
    Answer(answer);
    EXPECT_EQ(Send(L"Foxmail"), result);
    EXPECT_THAT(Record(), HasSubstr("\\attachment\nposition"));
  }

  machine_.system_library = Path("missing.dll");
  EXPECT_EQ(Send(L"Foxmail"), (EmailResult{Failed, 0x80004005}));
  message_.AddAttachment({Path("missing.pdf"), L""});
  EXPECT_EQ(Send(L"Foxmail").status, AttachmentNotPrepared);
  message_.AddAttachment({L"no folder", L""});
  EXPECT_EQ(Send(L"Plain").status, AttachmentNotPrepared);
}

TEST_F(Mail, CancellingIsHonouredAroundTheCall) {
  message_ = {};
  for (const std::wstring moment : {L"0.35", L"AfterShowUI"}) {
    observer_.react = [&](const std::wstring& event) {
      if (event == moment)
        sender_->Cancel();
    };
    EXPECT_EQ(Send(L"Plain"), (EmailResult{Cancelled, 0}));
    // Without recipients the client always shows its window.
    EXPECT_EQ(Record(), moment == L"0.35" ? "" : "route=ansi\nflags=13\nsubject=\nbody=\n");
  }
}

TEST_F(Mail, ASecondAsynchronousSendIsRefused) {
  std::promise<void> entered;
  std::promise<void> released;
  observer_.react = [&](const std::wstring& event) {
    if (event != L"BeforeShowUI")
      return;
    entered.set_value();
    released.get_future().wait();
  };
  MakeSender(L"Plain");
  sender_->SendAsync();
  entered.get_future().wait();
  EXPECT_TRUE(sender_->IsBusy());
  sender_->SendAsync();
  const std::weak_ptr<EmailSender> sender = std::exchange(sender_, nullptr);
  released.set_value();
  while (!sender.expired())
    Sleep(1);
  EXPECT_THAT(observer_.results, ElementsAre(EmailResult{Busy}, EmailResult{Sent}));

  MapiEmailSender unowned(L"Plain", nullptr, false, false);
  EXPECT_THROW(unowned.SendAsync(), std::bad_weak_ptr);
  EXPECT_FALSE(unowned.IsBusy());
}

TEST_F(Mail, TheAgentRoute) {
  SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
  const UniqueHandle stray(CreateEventW(&inheritable, TRUE, FALSE, nullptr));
  SetEnvironmentVariableW(L"HALVANE_MAIL_STRAY_EVENT",
                          std::to_wstring(reinterpret_cast<intptr_t>(stray.get())).c_str());
  const std::string body(2041, 'x');
  message_.SetBody(Utf8ToWide(body));
  message_.AddAttachment({WindowsPath(scratch_.Write("план.pdf", "first")), L"чертёж.pdf"});
  Answer(L"11");
  EXPECT_EQ(SendThroughAgent(), (EmailResult{LogonFailed, kAgentCode}));
  EXPECT_EQ(Record(), "route=agent\nShowUI=1\nMapiClientName=Microsoft Outlook\nSubject=図面\nMessage=" + body +
                          "\nToRecipientList=a@x.org;b@x.org\nCcRecipientList=c@x.org\nBccRecipientList=d@x.org\n"
                          "name=чертёж.pdf\ncontent=first\nend=quit\n");
  EXPECT_EQ(WaitForSingleObject(stray.get(), 0), DWORD{WAIT_TIMEOUT});
}

TEST_F(Mail, TheAgentsEventsArriveOnceWhileTheOwnerIsDisabledButAlive) {
  const std::wstring heard_name = L"Heard" + std::to_wstring(GetCurrentProcessId());
  const UniqueHandle heard(CreateEventW(nullptr, FALSE, FALSE, heard_name.c_str()));
  SetEnvironmentVariableW(L"HALVANE_MAIL_HEARD", heard_name.c_str());
  observer_.react = [&](const std::wstring& event) {
    if (event == L"0.5" || event == L"aborted")
      SetEvent(heard.get());
  };
  const UniqueResource<HWND, DestroyWindow> owner(
      CreateWindowW(L"STATIC", L"", 0, 0, 0, 9, 9, nullptr, nullptr, nullptr, nullptr));
  Answer(L"talk");
  PostQuitMessage(5);
  EXPECT_EQ(SendThroughAgent(owner.get()).status, Sent);
  EXPECT_EQ(observer_.events, L"started 0 0.5 aborted 1 completed ");
  EXPECT_THAT(Record(), HasSubstr("owner enabled=0\n"));
  EXPECT_TRUE(IsWindowEnabled(owner.get()));
  MSG quit;
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) && quit.wParam == 5);
}

TEST_F(Mail, ABadAgentOrJobEndsTheSend) {
  Answer(L"die");
  EXPECT_EQ(SendThroughAgent().status, AgentEnded);
  Answer(L"corrupt");
  EXPECT_EQ(SendThroughAgent().status, Failed);
  Answer(L"0");
  message_.SetBody(std::wstring(2042, L'x'));
  EXPECT_EQ(SendThroughAgent().status, Failed);
  EXPECT_EQ(Record(), "end=quit\n");

  machine_.agent_path = WindowsPath(scratch_.Write("broken.exe", "MZ"));
  EXPECT_EQ(SendThroughAgent().status, AgentNotStarted);
  machine_.agent_path.clear();
  EXPECT_EQ(SendThroughAgent().status, Sent);
  EXPECT_THAT(Record(), StartsWith("route=ansi\n"));
}

}  // namespace
