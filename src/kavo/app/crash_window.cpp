/*
 * Shows the fatal error box and, when an upload host is set, sends the report to it as a multipart
 * HTTP POST. ShowErrorDialog stores title and text in the class's static fields, from which
 * BuildUploadBody later takes them, so they have to be filled before SubmitReport runs.
 * RunSubmitProgress sends on a second thread and polls the shared HTTPTransfer for the outcome.
 * sCloseRequested ends both the box loop and the progress loop.
 */
#include "kavo/app/crash_catcher.h"

#include <chrono>
#include <thread>

#include "kavo/app/http_transfer.h"
#include "kavo/app/kavo_app_base.h"
#include "platform/file_system.h"
#include "platform/message_box.h"

namespace Kavo {

namespace {

const std::string Boundary = "---------------------------7d3e1f30eec";
const std::string Disposition = "\r\nContent-Disposition: form-data; name=\"";

constexpr int ClientWidth = 400;
constexpr int ButtonRow = 268;
constexpr int ButtonHeight = 24;
constexpr int ButtonGap = 8;

std::string FormField(const std::string& name, const std::string& value) {
    return "--" + Boundary + Disposition + name + "\"\r\n" + "\r\n" + value + "\r\n";
}

// The whole file, straight from the disk; empty when it cannot be read.
std::string ReadWholeFile(const std::string& fileName) {
    const platform::FileHandle file =
        platform::create_file(fileName, platform::file_read, platform::Creation::open_existing);
    if (file == platform::invalid_file_handle)
        return {};
    std::string bytes;
    const int64_t size = platform::file_size(file);
    if (size > 0) {
        bytes.resize(size_t(size));
        const int64_t got = platform::read_file(file, bytes.data(), bytes.size());
        // A short read keeps just the bytes that arrived, and a failed one leaves the string
        // empty.
        bytes.resize(got > 0 ? size_t(got) : 0);
    }
    platform::close_file(file);
    return bytes;
}

} // namespace

// Built on the first call and then shared, so the thread that sends and the loop that polls work
// on the same transfer.
HTTPTransfer& CrashCatcher::GetTransfer() {
    static HTTPTransfer transfer;
    return transfer;
}

std::vector<CrashCatcher::Button> CrashCatcher::GetErrorDialogButtons() {
    std::vector<Button> buttons;
    if (!sUploadHost.empty())
        buttons.push_back({"Send Report", 0, 0, 0, 0, gKavoApp != nullptr});
    buttons.push_back({"Close Now", 0, 0, 0, 0, true});
    const int count = int(buttons.size());
    // The width left after one gap at the left edge and one after each button, split evenly: two
    // buttons get (400 - 8 - 16) / 2 = 188 and start at 8 and 204, one button gets 384.
    const int width = (ClientWidth - ButtonGap - ButtonGap * count) / count;
    for (int i = 0; i < count; ++i) {
        buttons[size_t(i)].x = ButtonGap + i * (width + ButtonGap);
        buttons[size_t(i)].y = ButtonRow;
        buttons[size_t(i)].width = width;
        buttons[size_t(i)].height = ButtonHeight;
    }
    return buttons;
}

void CrashCatcher::ShowErrorDialog(const std::string& title, const std::string& text) {
    sErrorTitle = title;
    sErrorText = text;
    sCloseRequested = false;
    // One system box stands for the crash window: its header, the report and the buttons.
    const std::vector<Button> buttons = GetErrorDialogButtons();
    std::vector<std::string> labels;
    for (const Button& button : buttons)
        labels.push_back(button.label);
    while (!sCloseRequested) {
        const int pressed = platform::message_box("An unexpected error has occured!\n\n" + text, "Fatal Error!",
                                                  platform::MB_ICONERROR, labels);
        // Results outside the list, negative ones included since they turn huge as size_t, count
        // as the last button, Close Now.
        const Button& button = buttons[size_t(pressed) < buttons.size() ? size_t(pressed) : buttons.size() - 1];
        // The details box cannot take text here: the report goes without the user's words.
        if (button.label == "Send Report" && button.enabled)
            RunSubmitProgress();
        else
            sCloseRequested = true;
    }
}

std::string CrashCatcher::BuildUploadBody() {
    std::string body;
    // The map hands the application's fields over sorted by name. Without an application, prod and
    // version still go out, with empty values.
    std::map<std::string, std::string> fields;
    if (gKavoApp != nullptr)
        gKavoApp->GetCrashUploadFields(fields);
    for (const auto& [name, value] : fields)
        body += FormField(name, value);
    body += FormField("prod", gKavoApp != nullptr ? gKavoApp->mProductName : std::string());
    body += FormField("version", gKavoApp != nullptr ? gKavoApp->mProductVersion : std::string());
    body += FormField("usertext", sUserText);
    body += FormField("errortitle", sErrorTitle);
    body += FormField("errortext", sErrorText);
    if (sHasDemoFile) {
        body += "--" + Boundary + Disposition + "demofile\"; filename=\"vexlo.dmo\"\r\n" +
                "Content-Type: application/octet-stream\r\n" + "\r\n" + ReadWholeFile(sDemoFileName) + "\r\n";
    }
    body += "--" + Boundary + "--\r\n";
    return body;
}

std::string CrashCatcher::BuildUploadRequest(const std::string& body) {
    // Content-Length counts the body alone, in bytes, so the body has to be complete before the
    // header is built.
    return "POST /brosto_error.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + Boundary +
           "\r\nUser-Agent: Mozilla/4.0 (compatible; vexlo)\r\n" + "Host: " + sUploadHost + "\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\n" + "Connection: close\r\n" + "\r\n" + body;
}

void CrashCatcher::SubmitReport() { GetTransfer().SendRequest(sUploadHost, BuildUploadRequest(BuildUploadBody())); }

std::string CrashCatcher::GetProgressText(int ticks) {
    std::string text = "Please Wait";
    // Runs from no dots to nine and starts over: tick 9 shows nine, tick 10 none, tick 13 three.
    for (int i = 0; i < ticks % 10; ++i)
        text += " .";
    return text;
}

CrashCatcher::ProgressStep CrashCatcher::GetProgressStep(int resultCode) {
    switch (resultCode) {
    case HTTPTransfer::ResultIdle:
    case HTTPTransfer::ResultInProgress: return ProgressStep::Wait;
    case HTTPTransfer::ResultDone:
    case HTTPTransfer::ResultAborted: return ProgressStep::Close;
    // Codes not named above count as failures, so a new waiting state in HTTPTransfer needs its
    // own case.
    default: return ProgressStep::Failed;
    }
}

void CrashCatcher::RunSubmitProgress() {
    using namespace std::chrono;
    HTTPTransfer& transfer = GetTransfer();
    std::thread upload(SubmitReport);
    while (!sCloseRequested) {
        std::this_thread::sleep_for(milliseconds(20));
        // The request is handed over before the transfer's code is read.
        if (upload.joinable())
            upload.join();
        switch (GetProgressStep(transfer.GetResultCode())) {
        case ProgressStep::Wait: break;
        case ProgressStep::Close: sCloseRequested = true; break;
        case ProgressStep::Failed:
            // The failed transfer is aborted before the box waits for the user, and so before a
            // retry sends on the same object. The thread was joined above, which the assignment
            // below needs: assigning to a joinable std::thread ends the program.
            transfer.Abort();
            if (platform::message_box(std::wstring_view(L"Failed to connect to server."), L"Connection Failed",
                                      platform::MB_RETRYCANCEL) == platform::IDRETRY)
                upload = std::thread(SubmitReport);
            else
                sCloseRequested = true;
            break;
        }
    }
    // If sCloseRequested is already set when the loop condition is tested, a started thread has
    // not been joined yet; destroying it like that would end the program.
    if (upload.joinable())
        upload.join();
}

} // namespace Kavo
