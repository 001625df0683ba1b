/*
 * One loop in Run takes events from a queue that the reading threads fill, and the handlers it
 * calls change the server's state without locks. An editor request gets a slot in Answers, goes to
 * clangd under a new id kept in Pending, and its response is mapped back and sent once the earlier
 * slots are done. Edits run through Translate, which renews a document's snapshot, publishes its
 * reports and passes the output to SyncClangd. Until clangd has answered initialize, messages wait
 * in Held; when it ends, the generation number keeps its leftover events from reaching its
 * successor.
 */
#include "lsp/server.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

#include "foundation/charconv.h"
#include "lsp/answers.h"

namespace lsp {
namespace {

// How many versions of a document clangd's late diagnostics may still be about.
constexpr size_t kKeptVersions = 4;
// clangd dying more often than this in a minute is not started again.
constexpr size_t kMostRestarts = 5;

// Seconds on the steady clock, which setting the system's time doesn't move. Only differences
// between two calls mean anything; OnClangdEnd uses them to count recent restarts.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The requests about a document that go to clangd in the document's translated terms.
bool IsMappedRequest(const std::string& sMethod) {
    // A request about a translated document whose method isn't listed here gets a null result from
    // OnTranslatedRequest. A method added here needs its branch in MapResult too, or its answer
    // goes to the editor in the output's places.
    static const char* const kMethods[] = {
        "textDocument/hover",          "textDocument/definition",
        "textDocument/declaration",    "textDocument/typeDefinition",
        "textDocument/implementation", "textDocument/references",
        "textDocument/completion",     "textDocument/signatureHelp",
        "textDocument/documentSymbol", "textDocument/documentHighlight"};
    for (const char* sz : kMethods)
        if (sMethod == sz) return true;
    return false;
}

// Parameters without a document give an empty string, so that workspace requests can be looked up
// in Translations like the others and are then passed on as they are.
std::string UriOf(const json& Params) {
    if (!Params.is_object() || !Params.contains("textDocument")) return "";
    const json& Doc = Params["textDocument"];
    return Doc.is_object() && Doc.contains("uri") && Doc["uri"].is_string()
               ? Doc["uri"].get<std::string>()
               : "";
}

bool IsTranslatedPath(const std::string& sPath) {
    return !sPath.empty() && (IsJapaneseSource(sPath) || IsJapaneseHeader(sPath));
}

// A character that may stand in a word being typed: ASCII letters, digits and '_', and the
// Japanese characters of a word (kana, kanji, full-width letters and digits), not their
// punctuation.
bool WordChar(char32_t ch) {
    if (ch < 0x80) return std::isalnum(static_cast<int>(ch)) || ch == '_';
    // Ends a word at CJK punctuation such as the full stop U+3002, and also at non-ASCII letters
    // below the kana, such as accented Latin.
    if (ch < 0x3040) return false;
    // The full-width forms repeat ASCII's layout, so punctuation lies in the gaps around digits
    // and letters: U+FF10 to U+FF19, the digits, pass between this range and the next, and the
    // capitals and small letters between those that follow.
    if (ch >= 0xFF01 && ch <= 0xFF0F) return false;
    if (ch >= 0xFF1A && ch <= 0xFF20) return false;
    if (ch >= 0xFF3B && ch <= 0xFF40) return false;
    // The last gap takes in the half-width Japanese punctuation up to U+FF65; half-width katakana
    // start at U+FF66 and count as word characters.
    if (ch >= 0xFF5B && ch <= 0xFF65) return false;
    return true;
}

// The byte offset where the word that ends at iByte of sLine begins.
size_t WordStart(std::string_view sLine, size_t iByte) {
    // An offset past the end is taken as the end of the line. With "x.名前" and iByte 8, the loop
    // steps to 5 and then 2, meets the '.' at 1 and returns 2; with no word before iByte it
    // returns iByte itself.
    size_t i = std::min(iByte, sLine.size());
    while (i > 0) {
        size_t j = i - 1;
        // UTF-8 continuation bytes have the form 10xxxxxx; stepping over them puts j on the first
        // byte of the character, where decoding has to begin.
        while (j > 0 && (static_cast<unsigned char>(sLine[j]) & 0xC0) == 0x80)
            --j;
        size_t n = 0;
        if (!WordChar(charconv::Utf8CodePoint(sLine, j, n))) break;
        i = j;
    }
    return i;
}

// The requested encoding: the first of the client's list that the server knows.
ENCODING ChooseEncoding(const json& Caps) {
    // The "general" object, where the protocol keeps positionEncodings, is searched before the
    // capabilities themselves, where clangd's own extension puts offsetEncoding. Names that
    // EncodingOf doesn't know are passed over, so the client's order of preference decides among
    // the rest.
    for (const json* npList : {Caps.contains("general") ? &Caps["general"] : nullptr, &Caps}) {
        if (!npList || !npList->is_object()) continue;
        for (const char* szKey : {"positionEncodings", "offsetEncoding"}) {
            if (!npList->contains(szKey) || !(*npList)[szKey].is_array()) continue;
            for (const json& Name : (*npList)[szKey]) {
                ENCODING e;
                if (Name.is_string() && EncodingOf(Name.get<std::string>(), e)) return e;
            }
        }
    }
    // UTF-16 is what the protocol prescribes when a client names no encoding.
    return ENCODING::utf16;
}

} // namespace

// The lock is released before the notification, so the woken thread doesn't run straight into a
// mutex that is still held.
void EVENTS::Post(EVENT e) {
    {
        std::lock_guard<std::mutex> Guard(Lock);
        Queue.push_back(std::move(e));
    }
    Ready.notify_one();
}

EVENT EVENTS::Take() {
    std::unique_lock<std::mutex> Guard(Lock);
    // The predicate covers both a spurious wakeup and an event posted before the wait began, whose
    // notification nobody heard.
    Ready.wait(Guard, [this] { return !Queue.empty(); });
    EVENT e = std::move(Queue.front());
    Queue.pop_front();
    return e;
}

// Project is built from the member Setup, not from the parameter; that works because Setup is
// declared before Project in the class and so is initialized first. Keep that order of
// declaration.
SERVER::SERVER(const SETUP& _Setup, int _fdIn, int _fdOut)
    : Setup(_Setup), fdIn(_fdIn), fdOut(_fdOut), Project(Setup.Options, Setup.sCacheBase) {}

SERVER::~SERVER() {
    if (Clangd) Clangd->Stop(0);
}

int SERVER::Run() {
    // The editor's input is read on a thread that the process's end takes with it: a read of a
    // pipe can't be called off.
    std::thread([fd = fdIn, Events = Events] {
        // The thread works on its own copy of the descriptor and shares ownership of the queue. It
        // doesn't capture the SERVER, so it can still post after the SERVER is gone.
        RPCREADER In(fd);
        std::string sBody;
        for (;;) {
            const RPCREADER::STATUS e = In.Read(sBody);
            if (e == RPCREADER::RS_END) break;
            // A bad header is reported as an event and reading goes on; only the end of the input
            // leaves the loop.
            Events->Post({e == RPCREADER::RS_MESSAGE ? EVENT::CLIENT : EVENT::CLIENT_BADHEADER,
                          std::move(sBody), 0});
        }
        // Posted behind the messages already read, so those are handled before the loop in Run
        // stops, unless an exit among them stops it earlier.
        Events->Post({EVENT::CLIENT_END, "", 0});
    }).detach();
    while (!bExit) {
        EVENT e = Events->Take();
        OnEvent(e);
    }
    if (Clangd) {
        // A clangd that hasn't answered initialize yet isn't sent exit; it is just stopped.
        if (bClangdReady) Clangd->Send(Notification("exit", nullptr));
        Clangd->Stop(2000);
    }
    return bShutdown ? 0 : 1;
}

void SERVER::OnEvent(EVENT& e) {
    switch (e.eKind) {
    case EVENT::CLIENT:
        OnClientBody(e.sBody);
        break;
    case EVENT::CLIENT_BADHEADER:
        SendClient(ErrorResponse(nullptr, E_PARSE, "a message header without Content-Length"));
        break;
    case EVENT::CLIENT_END:
        bExit = true;
        break;
    case EVENT::CLANGD:
        // The generation goes along because the queue may still hold events of a clangd that has
        // been replaced since.
        OnClangdBody(e.sBody, e.iGeneration);
        break;
    case EVENT::CLANGD_END:
        OnClangdEnd(e.iGeneration);
        break;
    }
}

void SERVER::OnClientBody(const std::string& sBody) {
    // Parsing without exceptions: bad text gives a discarded value. Its id can't be known, so the
    // error below carries a null id, as JSON-RPC asks.
    const json Msg = json::parse(sBody, nullptr, false);
    if (Msg.is_discarded()) {
        SendClient(ErrorResponse(nullptr, E_PARSE, "the message is no JSON"));
        return;
    }
    OnClientMessage(Msg);
}

void SERVER::OnClientMessage(const json& Msg) {
    const MSGKIND eKind = KindOf(Msg);
    // Taken before the try block so that the handler below can still name the request that failed.
    const json Id = Msg.is_object() && Msg.contains("id") ? Msg["id"] : json();
    try {
        switch (eKind) {
        case MK_REQUEST:
            OnRequest(Msg);
            break;
        case MK_NOTIFICATION:
            OnNotification(Msg);
            break;
        case MK_RESPONSE:
            OnClientResponse(Msg);
            break;
        default:
            SendClient(ErrorResponse(Id.is_number_integer() || Id.is_string() ? Id : json(),
                                     E_INVALID_REQUEST, "not a request, notification or response"));
        }
    } catch (const json::exception& Err) {
        // Parameters of the wrong shape: the request is answered, a notification dropped.
        if (eKind == MK_REQUEST) {
            // OnRequest may have made the slot before it threw. That slot has to be filled rather
            // than a second one added, for an unfinished slot at the front would hold back the
            // answers behind it for good.
            for (const auto& A : Answers)
                if (A->Id == Id && !A->bDone) {
                    Answer(A, ErrorResponse(Id, E_INVALID_PARAMS, Err.what()));
                    return;
                }
            // The exception came before OnRequest made a slot, for instance from a "params" of the
            // wrong type, so one is made now and the error still waits its turn.
            Answer(Expect(Id), ErrorResponse(Id, E_INVALID_PARAMS, Err.what()));
        }
    }
}

// Answers ------------------------------------------------------------------------------------

std::shared_ptr<SERVER::ANSWER> SERVER::Expect(const json& Id) {
    // The place in Answers is the order of the requests, so a slot is made as soon as a request is
    // read. Whoever calls this has to see to it that Answer is called for the slot sooner or
    // later.
    auto A = std::make_shared<ANSWER>();
    A->Id = Id;
    Answers.push_back(A);
    return A;
}

void SERVER::Answer(const std::shared_ptr<ANSWER>& A, json Msg) {
    // The first answer wins. A later one for the same slot, or one for a null slot, is dropped
    // without a word.
    if (!A || A->bDone) return;
    A->bDone = true;
    A->Msg = std::move(Msg);
    Flush();
}

void SERVER::Flush() {
    // Sends the finished answers at the front and stops at the first that is still open. With
    // requests 1, 2 and 3 waiting, an answer to 2 sends nothing; the answer to 1 then sends both 1
    // and 2, and 3 stays.
    while (!Answers.empty() && Answers.front()->bDone) {
        SendClient(Answers.front()->Msg);
        Answers.pop_front();
    }
}

void SERVER::SendClient(const json& Msg) {
    // Called on the server's thread alone, so messages can't mix on the pipe without a lock.
    // Notifications come straight here and may overtake answers that wait in Answers.
    WriteAll(fdOut, Frame(Msg));
}

// The editor's messages ----------------------------------------------------------------------

void SERVER::OnRequest(const json& Msg) {
    const std::string sMethod = Msg["method"].get<std::string>();
    const json Params = Msg.value("params", json::object());
    const std::shared_ptr<ANSWER> A = Expect(Msg["id"]);
    if (sMethod == "initialize") {
        if (bInitialized) {
            Answer(A, ErrorResponse(A->Id, E_INVALID_REQUEST, "initialized already"));
            return;
        }
        // Set before clangd has answered: what the editor sends from now on is accepted, and what
        // is meant for clangd is held until it is ready.
        bInitialized = true;
        InitParams = Params;
        eEnc = ChooseEncoding(Params.value("capabilities", json::object()));
        // The root is rootUri if it gives a path, else the older rootPath, else the directory the
        // server runs in.
        std::string sRoot = PathOfUri(Params.value("rootUri", json()).is_string()
                                          ? Params["rootUri"].get<std::string>()
                                          : std::string());
        if (sRoot.empty() && Params.value("rootPath", json()).is_string())
            sRoot = Params["rootPath"].get<std::string>();
        Project.SetRoot(AbsolutePath(sRoot.empty() ? "." : sRoot));
        StartClangd();
        // Without clangd there are no capabilities to wait for, so the editor is answered at once
        // with the fixed set of InitializeResult.
        if (!Clangd) {
            Answer(A, Response(A->Id, InitializeResult(json::object())));
            return;
        }
        PENDING P;
        P.Answer = A;
        // The editor's answer is given in OnClangdResponse, since its capabilities are built from
        // clangd's.
        Forward("initialize", ClangdInitializeParams(), std::move(P));
        return;
    }
    if (!bInitialized) {
        Answer(A, ErrorResponse(A->Id, E_NOT_INITIALIZED, "initialize first"));
        return;
    }
    if (sMethod == "shutdown") {
        // Besides setting the exit status, this keeps OnClangdEnd from starting clangd again when
        // it ends.
        bShutdown = true;
        if (!Clangd) {
            Answer(A, Response(A->Id, nullptr));
            return;
        }
        PENDING P;
        P.Answer = A;
        Forward("shutdown", nullptr, std::move(P));
        return;
    }
    if (sMethod == "completionItem/resolve") {
        // The item is the server's own, made in the source's terms.
        Answer(A, Response(A->Id, Params));
        return;
    }
    const std::string sUri = UriOf(Params);
    if (TranslationOf(sUri)) {
        OnTranslatedRequest(Msg, A);
        return;
    }
    if (!Clangd) {
        Answer(A, ErrorResponse(A->Id, E_INTERNAL, "clangd is not running"));
        return;
    }
    PENDING P;
    P.Answer = A;
    P.sMethod = sMethod;
    // The parameters pass unchanged, and P.Snap stays null to tell MapResult that the request
    // wasn't about a translated document.
    Forward(sMethod, Params, std::move(P));
}

void SERVER::OnTranslatedRequest(const json& Msg, const std::shared_ptr<ANSWER>& A) {
    const std::string sMethod = Msg["method"].get<std::string>();
    json Params = Msg.value("params", json::object());
    // The caller has to have found the translation already; the pointer isn't checked here.
    TRANSLATION& T = *TranslationOf(UriOf(Params));
    // A null result stands for "nothing found" and spares the user an error while no translation
    // has succeeded yet, or when clangd isn't there.
    if (!IsMappedRequest(sMethod) || !T.Snap || !Clangd) {
        Answer(A, Response(A->Id, nullptr));
        return;
    }
    PENDING P;
    P.Answer = A;
    P.sMethod = sMethod;
    // Holds on to the snapshot the question is about. An edit may replace T.Snap before clangd
    // answers, and the answer's places belong to this output.
    P.Snap = T.Snap;
    Params["textDocument"]["uri"] = T.Snap->sOutputUri;
    if (Params.contains("position")) {
        json Pos = Params["position"];
        if (sMethod == "textDocument/completion" && Pos.is_object()) {
            // Asked at the start of the word being typed, whose Japanese letters clangd would
            // match against no ASCII name; the editor matches the items' Japanese names.
            const size_t iLine = Pos.value("line", 0UL);
            const std::string_view sLine = T.Snap->Src.Line(iLine);
            const size_t iEnd = ByteOfColumn(sLine, Pos.value("character", 0L), eEnc);
            const size_t iStart = WordStart(sLine, iEnd);
            Pos = T.Snap->SourcePos(iLine, iStart, eEnc);
            // The range runs from the start of the word to the cursor, in the source's terms, so
            // that accepting an item replaces what was typed. In "x.名前" with the cursor at the end
            // it covers 名前 and leaves "x." alone.
            P.Edit = {{"start", Pos}, {"end", T.Snap->SourcePos(iLine, iEnd, eEnc)}};
            // The context tells how completion was triggered at the cursor, which no longer fits
            // the position that is sent.
            Params.erase("context");
        }
        Params["position"] = T.Snap->ToOutput(Pos, eEnc);
    }
    Forward(sMethod, std::move(Params), std::move(P));
}

void SERVER::OnNotification(const json& Msg) {
    const std::string sMethod = Msg["method"].get<std::string>();
    const json Params = Msg.value("params", json::object());
    // Comes before the check of bInitialized, because exit has to work even if initialize never
    // came.
    if (sMethod == "exit") {
        bExit = true;
        return;
    }
    if (!bInitialized) return;
    if (sMethod == "$/cancelRequest") {
        const json Id = Params.value("id", json());
        for (auto& [iId, P] : Pending)
            if (P.Answer && P.Answer->Id == Id) {
                // clangd knows the request by the server's id, not the editor's. If it is still
                // held, the cancellation is held behind it.
                SendClangd(Notification("$/cancelRequest", {{"id", iId}}));
                Answer(P.Answer, ErrorResponse(Id, E_CANCELLED, "cancelled"));
                // The entry stays in Pending without an answer, so that clangd's late response is
                // still recognized and dropped. A cancelled initialize still gets as far as
                // OnClangdReady this way.
                P.Answer = nullptr;
            }
        return;
    }
    if (sMethod == "initialized") return; // the server tells clangd itself, once it answered
    const std::string sUri = UriOf(Params);
    if (sMethod == "textDocument/didOpen") {
        DOCUMENT& Doc = Docs.Open(Params["textDocument"]);
        if (IsTranslatedPath(Doc.sPath)) {
            // Makes the entry that marks the document as translated; Translate does nothing for a
            // URI that has none. Entries are made after Docs.Open and erased together with the
            // document, so a translation's document can be looked up in Docs.
            Translations[sUri];
            Translate(sUri);
            TranslateDependents(Doc.sPath);
            return;
        }
    } else if (sMethod == "textDocument/didChange") {
        DOCUMENT* npDoc = Docs.Change(Params, eEnc);
        if (npDoc && TranslationOf(sUri)) {
            Translate(sUri);
            TranslateDependents(npDoc->sPath);
            return;
        }
    } else if (sMethod == "textDocument/didClose") {
        if (TRANSLATION* npT = TranslationOf(sUri)) {
            // A copy, because the document is gone from Docs by the time its path is needed for
            // the dependents.
            const std::string sPath = Docs.Find(sUri)->sPath;
            if (npT->bOpenInClangd && npT->Snap)
                SendClangd(Notification("textDocument/didClose",
                                        {{"textDocument", {{"uri", npT->Snap->sOutputUri}}}}));
            // Diagnostics stay in the editor until an empty list replaces them, so the files this
            // document reported on are cleared as well as its own.
            for (const std::string& s : npT->ReportUris)
                SendClient(Notification("textDocument/publishDiagnostics",
                                        {{"uri", s}, {"diagnostics", json::array()}}));
            SendClient(Notification("textDocument/publishDiagnostics",
                                    {{"uri", sUri}, {"diagnostics", json::array()}}));
            // npT is dangling from here on; what needs the translation has to come before this.
            Translations.erase(sUri);
            Docs.Close(sUri);
            KeepViewsOfOpenDocuments();
            // Its includers read it from disk again.
            TranslateDependents(sPath);
            return;
        }
        Docs.Close(sUri);
    } else if (sMethod == "workspace/didChangeWatchedFiles") {
        // A header changed on disk: what includes it is translated again.
        std::vector<std::string> Uris;
        for (const auto& [s, T] : Translations)
            Uris.push_back(s);
        // The message isn't used up here: it goes on to clangd below, which may watch the same
        // files.
        for (const std::string& s : Uris)
            Translate(s);
    } else if (TranslationOf(sUri)) {
        return; // didSave and the like: the translation follows the editor's text already
    }
    // Neither sent nor held: OnClangdReady opens the documents with their text of that moment, and
    // a held didOpen or didChange would then be applied a second time.
    if (sMethod.rfind("textDocument/did", 0) == 0 && !bClangdReady) return; // sent when ready
    SendClangd(Msg);
}

void SERVER::OnClientResponse(const json& Msg) {
    // The server gives the editor string ids for clangd's requests, so a response with another
    // kind of id can't belong to one.
    const auto it =
        Msg["id"].is_string() ? ClangdAsks.find(Msg["id"].get<std::string>()) : ClangdAsks.end();
    if (it == ClangdAsks.end()) return;
    json Back = Msg;
    Back["id"] = it->second.first;
    // An answer to a clangd that has ended is dropped, since its successor never asked. The entry
    // is erased either way.
    if (Clangd && it->second.second == iGeneration) Clangd->Send(Back);
    ClangdAsks.erase(it);
}

// clangd -------------------------------------------------------------------------------------

void SERVER::StartClangd() {
    Clangd = std::make_unique<CHILD>();
    bClangdReady = false;
    // Raised before the callbacks are made, so that they stamp their events with the new number
    // while events of the clangd before keep the old one.
    const int iGen = ++iGeneration;
    std::string sError;
    const bool bStarted = Clangd->Start(
        Setup.Clangd,
        [Events = Events, iGen](std::string sBody) {
            Events->Post({EVENT::CLANGD, std::move(sBody), iGen});
        },
        [Events = Events, iGen] {
            Events->Post({EVENT::CLANGD_END, "", iGen});
        },
        sError);
    if (!bStarted) {
        // A null Clangd is how the rest of the code knows that there is none. After a failed start
        // no other start is tried.
        Clangd.reset();
        const std::string sText = "sovra lsp: clangd could not be started (" + Setup.Clangd[0] +
                                  ": " + sError + "): only the translation's own reports are shown";
        std::fprintf(stderr, "%s\n", sText.c_str());
        SendClient(Notification("window/showMessage", {{"type", 1}, {"message", sText}}));
    }
}

json SERVER::ClangdInitializeParams() const {
    // Works on a copy, since InitParams is needed again unchanged for each restart.
    json Params = InitParams;
    // To clangd the server is the parent process; with the editor's id it would be tied to the
    // wrong one.
    Params["processId"] = getpid();
    json& Caps = Params["capabilities"];
    if (!Caps.is_object()) Caps = json::object();
    // clangd counts columns as the editor does, so that the other documents pass as they are.
    Caps["offsetEncoding"] = {EncodingName(eEnc)};
    // Both the protocol's key and clangd's extension get a list of one name, which leaves clangd
    // no other choice.
    Caps["general"]["positionEncodings"] = {EncodingName(eEnc)};
    // Parameters as text of their own (not places in the label, which the names change), and
    // completions that replace one range.
    Caps["textDocument"]["signatureHelp"]["signatureInformation"]["parameterInformation"]
        ["labelOffsetSupport"] = false;
    Caps["textDocument"]["completion"]["completionItem"]["insertReplaceSupport"] = false;
    return Params;
}

json SERVER::InitializeResult(const json& ClangdCaps) const {
    json Caps = ClangdCaps.is_object() ? ClangdCaps : json::object();
    // Whatever encoding clangd reports is taken out and the one agreed with the editor is put in,
    // as ChooseEncoding picked it.
    Caps.erase("offsetEncoding");
    Caps["positionEncoding"] = EncodingName(eEnc);
    // Replaces clangd's own setting, because the server keeps the texts itself: it wants to hear
    // of opening and closing, and takes changes as ranges (2 is incremental in the protocol).
    Caps["textDocumentSync"] = {
        {"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}};
    // Reached when clangd couldn't be started or its response had no capabilities. The editor is
    // then offered a fixed set.
    if (!ClangdCaps.is_object() || ClangdCaps.empty()) {
        for (const char* sz :
             {"hoverProvider", "definitionProvider", "declarationProvider", "referencesProvider",
              "documentSymbolProvider", "workspaceSymbolProvider"})
            Caps[sz] = true;
        Caps["completionProvider"] = {{"triggerCharacters", {".", ">", ":"}}};
        Caps["signatureHelpProvider"] = {{"triggerCharacters", {"(", ","}}};
    }
    json Result = {{"capabilities", Caps},
                   {"serverInfo", {{"name", "sovra lsp"}, {"version", "1.2"}}}};
    // Clients that asked as clangd's extension read the answer there.
    if (InitParams.value("capabilities", json::object()).contains("offsetEncoding"))
        Result["offsetEncoding"] = EncodingName(eEnc);
    return Result;
}

// What happens depends on clangd's state: with none the message is dropped, while it starts the
// message waits in Held in its order, and after that it is sent at once.
void SERVER::SendClangd(const json& Msg) {
    if (!Clangd) return;
    if (!bClangdReady) {
        Held.push_back(Msg);
        return;
    }
    Clangd->Send(Msg);
}

// Callers check first that Clangd is there; otherwise the message would be dropped while its entry
// in Pending waited for a response that can't come. Ids keep counting across restarts, so none is
// used twice.
long SERVER::Forward(const std::string& sMethod, json Params, PENDING P) {
    const long iId = iNextId++;
    P.sMethod = sMethod;
    P.iGeneration = iGeneration;
    Pending[iId] = std::move(P);
    const json Msg = Request(iId, sMethod, std::move(Params));
    // initialize goes first; everything else waits for its answer.
    if (sMethod == "initialize" && Clangd)
        Clangd->Send(Msg);
    else
        SendClangd(Msg);
    return iId;
}

void SERVER::OnClangdBody(const std::string& sBody, int iGen) {
    // Left over from a clangd that has been replaced; its ids and versions mean nothing now.
    if (iGen != iGeneration) return;
    const json Msg = json::parse(sBody, nullptr, false);
    if (Msg.is_discarded()) return;
    try {
        switch (KindOf(Msg)) {
        case MK_RESPONSE:
            OnClangdResponse(Msg);
            break;
        case MK_REQUEST: {
            // Asked of the editor under an id of the server's own, answered back to clangd.
            const std::string sId = "clangd-" + std::to_string(iNextAsk++);
            // Keeps clangd's own id and its generation for OnClientResponse. A request with id 7
            // may go to the editor as "clangd-1", and the response to that goes back with id 7.
            ClangdAsks[sId] = {Msg["id"], iGen};
            json Ask = Msg;
            Ask["id"] = sId;
            SendClient(Ask);
            break;
        }
        case MK_NOTIFICATION: {
            if (Msg["method"] != "textDocument/publishDiagnostics") {
                SendClient(Msg);
                break;
            }
            const json& Params = Msg["params"];
            const std::string sUri = Params.value("uri", "");
            for (auto& [sSourceUri, T] : Translations) {
                if (!T.Snap || T.Snap->sOutputUri != sUri) continue;
                // Late diagnostics are mapped through the output they were made for. If Sent holds
                // versions 3 to 6 and clangd reports on 4, snapshot 4 is used; without a version,
                // or with one no longer kept, the newest has to do.
                std::shared_ptr<const SNAPSHOT> Snap = T.Snap;
                if (Params.contains("version") && Params["version"].is_number_integer())
                    for (const auto& [iVersion, s] : T.Sent)
                        if (iVersion == Params["version"].get<long>()) Snap = s;
                T.ClangdDiags = MapDiagnostics(Params.value("diagnostics", json::array()),
                                               {Snap.get(), Views, eEnc});
                // clangd's diagnostics aren't passed on by themselves: a new list replaces the old
                // one in the editor, so they have to go out together with the translation's
                // reports.
                Publish(sSourceUri);
                return;
            }
            // Diagnostics on a file known as a translation's output, such as a header's, are kept
            // from the editor, which has the source and not the output. Those on other files pass
            // as they are.
            if (!Views.Find(sUri)) SendClient(Msg);
            break;
        }
        default:
            break;
        }
    } catch (const json::exception&) {
        // A message of clangd's of another shape than the protocol's: left out.
    }
}

void SERVER::OnClangdResponse(const json& Msg) {
    if (!Msg["id"].is_number_integer()) return;
    const auto it = Pending.find(Msg["id"].get<long>());
    if (it == Pending.end()) return;
    // Taken out of the map before it is handled, so a second response with the same id finds
    // nothing.
    PENDING P = std::move(it->second);
    Pending.erase(it);
    if (P.sMethod == "initialize") {
        // clangd is given the documents and the held messages first. After a restart P.Answer is
        // null, as the editor had its answer to initialize long ago, and this is all that is left
        // to do.
        OnClangdReady(Msg.value("result", json::object()));
        if (P.Answer)
            Answer(P.Answer,
                   Response(P.Answer->Id,
                            InitializeResult(Msg.value("result", json::object())
                                                 .value("capabilities", json::object()))));
        return;
    }
    // Cancelled meanwhile: the editor has its error already.
    if (!P.Answer) return;
    if (Msg.contains("error")) {
        // An error passes as clangd gave it, with only the id changed back to the editor's.
        json Err = Msg;
        Err["id"] = P.Answer->Id;
        Answer(P.Answer, Err);
        return;
    }
    Answer(P.Answer, Response(P.Answer->Id, MapResult(P, Msg.value("result", json()))));
}

json SERVER::MapResult(const PENDING& P, json Result) {
    // Built for untranslated documents too, with a null snapshot: the views of the outputs are
    // still at hand for mapping. Methods without a branch below keep clangd's result as it is.
    const ANSWERMAP Map{P.Snap.get(), Views, eEnc};
    const std::string& m = P.sMethod;
    if (m == "textDocument/hover")
        MapHover(Result, Map);
    else if (m == "textDocument/completion")
        MapCompletion(Result, Map, P.Edit);
    else if (m == "textDocument/signatureHelp")
        MapSignatureHelp(Result, Map);
    else if (m == "textDocument/documentSymbol")
        MapDocumentSymbols(Result, Map);
    else if (m == "workspace/symbol")
        MapWorkspaceSymbols(Result, Map);
    else if (m == "textDocument/documentHighlight") {
        // Highlights lie in the document asked about, so the request's own snapshot is enough, and
        // without one the ranges are right already.
        if (Result.is_array() && P.Snap)
            for (json& h : Result)
                h["range"] = P.Snap->RangeToSource(h["range"], eEnc);
    } else if (m == "textDocument/definition" || m == "textDocument/declaration" ||
               m == "textDocument/typeDefinition" || m == "textDocument/implementation" ||
               m == "textDocument/references")
        MapLocations(Result, Map);
    return Result;
}

void SERVER::OnClangdReady(const json&) {
    // Has to come first, since SyncClangd below does nothing while this is false.
    bClangdReady = true;
    Clangd->Send(Notification("initialized", json::object()));
    // The compile commands go out before the documents, so that clangd knows how to compile an
    // output when it is opened.
    json Changes = json::object();
    for (auto& [sUri, T] : Translations)
        if (T.Snap && !T.Command.is_null()) Changes[T.Snap->sOutputPath] = T.Command;
    if (!Changes.empty())
        Clangd->Send(Notification("workspace/didChangeConfiguration",
                                  {{"settings", {{"compilationDatabaseChanges", Changes}}}}));
    for (const auto& [sUri, Doc] : Docs.All()) {
        if (TRANSLATION* npT = TranslationOf(sUri)) {
            SyncClangd(*npT);
            continue;
        }
        Clangd->Send(Notification("textDocument/didOpen", {{"textDocument",
                                                            {{"uri", Doc.sUri},
                                                             {"languageId", Doc.sLanguage},
                                                             {"version", Doc.iVersion},
                                                             {"text", Doc.sText}}}}));
    }
    std::vector<json> Waiting;
    // The held messages go last, when the documents they ask about are open. The swap also leaves
    // Held empty for the next start.
    Waiting.swap(Held);
    for (const json& Msg : Waiting)
        Clangd->Send(Msg);
}

void SERVER::OnClangdEnd(int iGen) {
    // The end of a clangd that was replaced or let go already must not take down the present one.
    if (iGen != iGeneration || !Clangd) return;
    Clangd->Stop(0);
    Clangd.reset();
    bClangdReady = false;
    // The requests among these are in Pending as well, where they get their answers next.
    Held.clear();
    // What clangd was asked is answered as changed: the editor asks again.
    for (auto& [iId, P] : Pending)
        if (P.Answer)
            Answer(P.Answer, ErrorResponse(P.Answer->Id, E_CONTENT_MODIFIED,
                                           "clangd ended; it is started again"));
    Pending.clear();
    for (auto& [sUri, T] : Translations) {
        // Makes the next SyncClangd send didOpen, since a new clangd knows none of the documents.
        // Publishing with the list emptied takes clangd's old diagnostics out of the editor and
        // leaves the translation's own.
        T.bOpenInClangd = false;
        T.Sent.clear();
        T.ClangdDiags = json::array();
        Publish(sUri);
    }
    if (bShutdown) return;
    const double tNow = Now();
    // Forgets restarts older than a minute. After restarts at 0, 10, 20, 30 and 40 seconds, an end
    // at 50 finds five and gives up; an end at 61 would drop the first, find four and start clangd
    // again.
    while (!Restarts.empty() && tNow - Restarts.front() > 60)
        Restarts.pop_front();
    if (Restarts.size() >= kMostRestarts) {
        SendClient(Notification(
            "window/showMessage",
            {{"type", 1}, {"message", "sovra lsp: clangd keeps ending; not started again"}}));
        return;
    }
    Restarts.push_back(tNow);
    StartClangd();
    // An empty PENDING has no answer to give; the response only serves to run OnClangdReady.
    if (Clangd) Forward("initialize", ClangdInitializeParams(), PENDING());
}

// Documents ----------------------------------------------------------------------------------

SERVER::TRANSLATION* SERVER::TranslationOf(const std::string& sUri) {
    const auto it = Translations.find(sUri);
    return it == Translations.end() ? nullptr : &it->second;
}

void SERVER::Translate(const std::string& sUri) {
    TRANSLATION* npT = TranslationOf(sUri);
    const DOCUMENT* npDoc = Docs.Find(sUri);
    if (!npT || !npDoc) return;
    TRANSLATED Out = TranslateDocument(*npDoc, Docs, Project, Views);
    npT->Reports = std::move(Out.Reports);
    // Without an output the last good snapshot, headers and command stay, so requests are still
    // answered while the source has errors. The reports above are replaced either way.
    if (Out.Main) {
        for (auto& Header : Out.Headers)
            Views.Put(Header);
        npT->Headers = std::move(Out.Headers);
        // The output moved to another URI, so the view under the old one would only be stale.
        if (npT->Snap && npT->Snap->sOutputUri != Out.Main->sOutputUri)
            Views.Drop(npT->Snap->sOutputUri);
        npT->Snap = Out.Main;
        Views.Put(Out.Main);
        npT->HeaderSources = std::move(Out.HeaderSources);
        // Sent just when it differs, and ahead of SyncClangd, so that clangd has the new command
        // before the new text.
        if (Out.Command != npT->Command) {
            npT->Command = Out.Command;
            SendClangd(Notification(
                "workspace/didChangeConfiguration",
                {{"settings",
                  {{"compilationDatabaseChanges", {{Out.Main->sOutputPath, Out.Command}}}}}}));
        }
    }
    // The translation's own reports first, with clangd's of the last translation.
    Publish(sUri);
    if (bClangdReady && npT->Snap) SyncClangd(*npT);
}

void SERVER::KeepViewsOfOpenDocuments() {
    // The memory a closed document held goes with it, unless an open one shares a header.
    Views = VIEWS();
    for (const auto& [sUri, T] : Translations) {
        if (T.Snap) Views.Put(T.Snap);
        for (const auto& Header : T.Headers)
            Views.Put(Header);
    }
}

void SERVER::TranslateDependents(const std::string& sPath) {
    if (!IsJapaneseHeader(sPath)) return;
    std::vector<std::string> Uris;
    // Looks at the headers of each document's last successful translation and leaves out the
    // header's own document, which the caller deals with. Translate doesn't call back here, so
    // headers that include each other start no loop.
    for (const auto& [sUri, T] : Translations)
        if (T.HeaderSources.count(sPath) && Docs.Find(sUri) && Docs.Find(sUri)->sPath != sPath)
            Uris.push_back(sUri);
    for (const std::string& sUri : Uris)
        Translate(sUri);
}

void SERVER::SyncClangd(TRANSLATION& T) {
    if (!Clangd || !bClangdReady || !T.Snap) return;
    // A count of its own, apart from the editor's versions: a changed header makes a new output
    // while the document's version stays the same.
    const long iVersion = ++T.iClangdVersion;
    T.Sent.emplace_back(iVersion, T.Snap);
    // After six sends versions 3 to 6 are left. The older snapshots are let go, so that a long
    // session doesn't pile up outputs.
    while (T.Sent.size() > kKeptVersions)
        T.Sent.pop_front();
    if (!T.bOpenInClangd) {
        Clangd->Send(Notification("textDocument/didOpen", {{"textDocument",
                                                            {{"uri", T.Snap->sOutputUri},
                                                             {"languageId", "cpp"},
                                                             {"version", iVersion},
                                                             {"text", T.Snap->sOutput}}}}));
        T.bOpenInClangd = true;
        return;
    }
    // A change without a range replaces the whole text, so no edits have to be worked out between
    // two outputs.
    Clangd->Send(
        Notification("textDocument/didChange",
                     {{"textDocument", {{"uri", T.Snap->sOutputUri}, {"version", iVersion}}},
                      {"contentChanges", {{{"text", T.Snap->sOutput}}}}}));
}

void SERVER::Publish(const std::string& sUri) {
    TRANSLATION* npT = TranslationOf(sUri);
    const DOCUMENT* npDoc = Docs.Find(sUri);
    if (!npT || !npDoc) return;
    // The reports by the file they name: the document's with clangd's, the others' on theirs
    // unless those are open documents of their own.
    std::map<std::string, json> ByUri;
    // Made even if there is nothing to report, so that an empty list goes out and clears the
    // document's old diagnostics.
    ByUri[sUri] = json::array();
    for (const REPORT& Rep : npT->Reports) {
        const DOCUMENT* npOpen = Docs.FindPath(Rep.sPath);
        const bool bOwn = Rep.sPath == npDoc->sPath;
        // An open translated document publishes reports on itself; a list sent for it from here
        // would replace that one.
        if (!bOwn && npOpen && TranslationOf(npOpen->sUri)) continue;
        const std::string sRepUri = bOwn ? sUri : UriOfPath(Rep.sPath);
        ByUri[sRepUri].push_back(DiagnosticOf(Rep, eEnc));
    }
    for (const json& d : npT->ClangdDiags)
        ByUri[sUri].push_back(d);
    std::set<std::string> Others;
    for (auto& [s, Diags] : ByUri) {
        json Params = {{"uri", s}, {"diagnostics", Diags}};
        // The version is known for this document alone; the other files are published without one.
        if (s == sUri)
            Params["version"] = npDoc->iVersion;
        else
            Others.insert(s);
        SendClient(Notification("textDocument/publishDiagnostics", Params));
    }
    // Files reported on last time but not now are cleared. If the last run named a and b and this
    // one names b, then a gets an empty list.
    for (const std::string& s : npT->ReportUris)
        if (!Others.count(s))
            SendClient(Notification("textDocument/publishDiagnostics",
                                    {{"uri", s}, {"diagnostics", json::array()}}));
    npT->ReportUris = std::move(Others);
}

} // namespace lsp
