// SERVER: the language server between the editor and clangd. It keeps the open documents,
// translates each .JCP and .JHP one on every change, gives clangd the translations (the
// documents in memory, their headers through the cache), publishes the translation's own
// reports with clangd's diagnostics, and answers the editor's requests through clangd in the
// source's places and names. One thread handles every event in turn: the editor's messages,
// clangd's, and clangd's end; each side's pipe is read on a thread of its own.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "library/sovra.h"
#include "lsp/child.h"
#include "lsp/docs.h"
#include "lsp/project.h"
#include "lsp/snapshot.h"
#include "lsp/translator.h"

namespace lsp {

struct SETUP {
    sovra::Options Options;                    // the run's options, as the command line gave them
    std::vector<std::string> Clangd{"clangd"}; // the command that starts clangd
    std::string sCacheBase;                    // where the server's cache directory is made
};

// What the threads that read hand to the server's thread.
struct EVENT {
    enum KIND { CLIENT, CLIENT_BADHEADER, CLIENT_END, CLANGD, CLANGD_END } eKind;
    std::string sBody;
    int iGeneration = 0; // which clangd: each start is one more
};

class EVENTS {
  public:
    void Post(EVENT e);
    EVENT Take();

  private:
    std::mutex Lock;
    std::condition_variable Ready;
    std::deque<EVENT> Queue;
};

class SERVER {
  public:
    SERVER(const SETUP& _Setup, int _fdIn, int _fdOut);
    ~SERVER();
    SERVER(const SERVER&) = delete;
    SERVER& operator=(const SERVER&) = delete;
    // Serves until exit, or the end of the input; the exit status (0 after shutdown).
    int Run();

  private:
    // A request of the editor, answered in the order the requests came.
    struct ANSWER {
        json Id;
        bool bDone = false;
        json Msg;
    };
    // A request to clangd whose response is awaited.
    struct PENDING {
        std::shared_ptr<ANSWER> Answer; // null: the server's own, or cancelled
        std::string sMethod;
        std::shared_ptr<const SNAPSHOT> Snap; // the translated document asked about
        json Edit;                            // completion: the source's range replaced
        int iGeneration = 0;
    };
    // A translated document.
    struct TRANSLATION {
        std::shared_ptr<const SNAPSHOT> Snap; // null until one translation succeeded
        std::vector<std::shared_ptr<const SNAPSHOT>> Headers; // its headers' outputs
        // The versions clangd was given, by the version number it knows them by.
        std::deque<std::pair<long, std::shared_ptr<const SNAPSHOT>>> Sent;
        long iClangdVersion = 0;
        std::vector<REPORT> Reports;
        json ClangdDiags = json::array(); // in the source's terms
        std::set<std::string> HeaderSources;
        std::set<std::string> ReportUris; // other files its reports were published on
        json Command;
        bool bOpenInClangd = false;
    };

    void OnEvent(EVENT& e);
    void OnClientBody(const std::string& sBody);
    void OnClientMessage(const json& Msg);
    void OnRequest(const json& Msg);
    void OnNotification(const json& Msg);
    void OnClientResponse(const json& Msg);

    // Answers.
    std::shared_ptr<ANSWER> Expect(const json& Id);
    void Answer(const std::shared_ptr<ANSWER>& A, json Msg);
    void Flush();
    void SendClient(const json& Msg);

    // clangd.
    void StartClangd();
    void OnClangdBody(const std::string& sBody, int iGeneration);
    void OnClangdEnd(int iGeneration);
    void OnClangdReady(const json& Result);
    void SendClangd(const json& Msg);
    long Forward(const std::string& sMethod, json Params, PENDING P);
    void OnClangdResponse(const json& Msg);
    json MapResult(const PENDING& P, json Result);
    json InitializeResult(const json& ClangdCaps) const;

    // Documents.
    TRANSLATION* TranslationOf(const std::string& sUri);
    void Translate(const std::string& sUri);
    void TranslateDependents(const std::string& sPath);
    void KeepViewsOfOpenDocuments();
    void SyncClangd(TRANSLATION& T);
    void Publish(const std::string& sUri);
    void OnTranslatedRequest(const json& Msg, const std::shared_ptr<ANSWER>& A);
    json ClangdInitializeParams() const;

    SETUP Setup;
    int fdIn, fdOut;
    std::shared_ptr<EVENTS> Events = std::make_shared<EVENTS>();
    PROJECT Project;
    DOCS Docs;
    VIEWS Views;
    std::map<std::string, TRANSLATION> Translations; // by the source's URI
    std::deque<std::shared_ptr<ANSWER>> Answers;
    std::map<long, PENDING> Pending; // by the id clangd was given
    long iNextId = 1;
    // clangd's requests to the editor: the id the editor was given, and clangd's own.
    std::map<std::string, std::pair<json, int>> ClangdAsks;
    long iNextAsk = 1;

    std::unique_ptr<CHILD> Clangd;
    int iGeneration = 0;
    bool bClangdReady = false;
    std::vector<json> Held;      // for clangd until it answered initialize
    std::deque<double> Restarts; // when clangd was started again, seconds
    json InitParams;             // the editor's initialize
    ENCODING eEnc = ENCODING::utf16;
    bool bInitialized = false;
    bool bShutdown = false;
    bool bExit = false;
};

} // namespace lsp
