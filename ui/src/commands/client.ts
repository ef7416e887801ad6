// The interface's one way to the back end: the generated method per command,
// the few client-side defaults, and the operations that join a shell dialog
// with commands (picking project files, saving exports).  Pages import
// `client` and never name a command by a string of their own.
import { GeneratedCommands, type InvokeCommand, type SolveConfig, type SolveResult } from "./generated";
import { invoke as shellInvoke, isInShell, listen, type Unlisten } from "../shell/bridge";

export const QVT_FILTER_NAME = "Tệp thời khóa biểu Kestrova";
const QVT_FILTERS = [{ name: QVT_FILTER_NAME, extensions: ["qvt"] }];
const BROWSER_EXPORT_DIR = "Documents\\Kestrova\\Exports";

export interface UpdateFound {
  version: string;
  currentVersion?: string;
  body?: string;
  date?: string;
}

export interface UpdateProgress {
  event: "Started" | "Progress" | "Finished";
  data?: { contentLength?: number; chunkLength?: number };
}

// Where an export goes: the planner's export folder (empty = the back
// end's default) and whether a written file opens afterwards.  These are
// the planner's preferences; the caller reads them and passes them in.
export interface ExportTarget {
  exportDir: string;
  openAfterSave: boolean;
}

export interface SaveExportOptions extends ExportTarget {
  mode?: "dialog" | "direct";
}

// The shell's dialogs answer a path, a list of paths, or null.
function singlePath(answer: unknown): string | null {
  if (typeof answer === "string" && answer !== "") return answer;
  if (Array.isArray(answer) && answer.length === 1 && typeof answer[0] === "string") return answer[0];
  return null;
}

function browserDownload(bytes: Uint8Array | number[], fileName: string): void {
  const data = bytes instanceof Uint8Array ? bytes : Uint8Array.from(bytes);
  const url = URL.createObjectURL(new Blob([data as BlobPart]));
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

export class CommandClient extends GeneratedCommands {
  constructor(
    invokeCommand: InvokeCommand,
    private readonly inShell: () => boolean = isInShell,
  ) {
    super(invokeCommand);
  }

  // ----- defaults the client supplies -------------------------------------

  override startBackgroundSolve(config: SolveConfig, autoSave: boolean | null = true): Promise<SolveResult> {
    return super.startBackgroundSolve(config, autoSave);
  }
  override solveForClass(classId: number, timeLimitSecs: number = 3): Promise<SolveResult> {
    return super.solveForClass(classId, timeLimitSecs);
  }
  override suggestSwapChainOptions(
    ...[slotIds, day, session, period, maxOptions = 5]: Parameters<GeneratedCommands["suggestSwapChainOptions"]>
  ) {
    return super.suggestSwapChainOptions(slotIds, day, session, period, maxOptions);
  }
  override bulkImportGdptStudents(
    ...[items, duplicateMode = "upsert"]: Parameters<GeneratedCommands["bulkImportGdptStudents"]>
  ) {
    return super.bulkImportGdptStudents(items, duplicateMode);
  }
  override autoAssignExamCampaign(
    ...[campaignId, seed = null, allowRelaxDeficit = false]: Parameters<GeneratedCommands["autoAssignExamCampaign"]>
  ) {
    return super.autoAssignExamCampaign(campaignId, seed, allowRelaxDeficit);
  }
  override findExamCandidates(
    ...[campaignId, positionId, forSubstitution = false]: Parameters<GeneratedCommands["findExamCandidates"]>
  ) {
    return super.findExamCandidates(campaignId, positionId, forSubstitution);
  }

  // ----- shell operations --------------------------------------------------

  isInShell(): boolean {
    return this.inShell();
  }

  private shell<T>(operation: string, args: Record<string, unknown> = {}): Promise<T> {
    return this.invokeCommand(operation, args) as Promise<T>;
  }

  appVersion(): Promise<string> {
    return this.shell<string>("app|version");
  }

  checkForUpdate(timeoutMs: number): Promise<UpdateFound | null> {
    return this.shell<UpdateFound | null>("updater|check", { timeout: timeoutMs });
  }

  downloadAndInstallUpdate(): Promise<void> {
    return this.shell<void>("updater|download_and_install");
  }

  restartProgram(): Promise<void> {
    return this.shell<void>("process|restart");
  }

  // Prints the page through the web view.  The desktop web view takes its
  // paper from the print set-up, not from the page's style sheet, so the
  // shell is told the paper and its orientation; a browser prints itself.
  async printPage(paper: "A4" | "A3" | "A5", orientation: "portrait" | "landscape"): Promise<void> {
    if (!this.inShell()) {
      window.print();
      return;
    }
    await this.shell<unknown>("webview|print", { paper, orientation });
  }

  onUpdateProgress(handler: (progress: UpdateProgress) => void): Unlisten {
    return listen<UpdateProgress>("update-progress", handler);
  }

  // ----- files -------------------------------------------------------------

  async pickOpenQvtFile(): Promise<string | null> {
    const answer = await this.shell<unknown>("dialog|open", { multiple: false, filters: QVT_FILTERS });
    return singlePath(answer);
  }

  async pickSaveQvtFile(defaultName = "ThoiKhoaBieu.qvt"): Promise<string | null> {
    const answer = await this.shell<unknown>("dialog|save", { defaultPath: defaultName, filters: QVT_FILTERS });
    return singlePath(answer);
  }

  async pickExportFolder(startFolder: string): Promise<string | null> {
    if (!this.inShell()) return null;
    const args: Record<string, unknown> = { directory: true, multiple: false };
    if (startFolder) args.defaultPath = startFolder;
    return singlePath(await this.shell<unknown>("dialog|open", args));
  }

  async getDefaultExportDirText(): Promise<string> {
    if (!this.inShell()) return BROWSER_EXPORT_DIR;
    return this.getDefaultExportDir();
  }

  async openPathIfAny(path: string): Promise<void> {
    if (!this.inShell() || !path) return;
    await this.openPath(path);
  }

  // Writes export bytes: straight into the export folder ("direct"), or
  // where the user picks in a save dialog that starts at a free name there.
  async saveExportFile(
    bytes: Uint8Array | number[],
    fileName: string,
    filterName: string,
    extensions: string[],
    options: SaveExportOptions,
  ): Promise<string | null> {
    const mode = options.mode ?? "dialog";
    const openAfterSave = options.openAfterSave;
    const exportDir = options.exportDir.trim() || null;
    if (!this.inShell()) {
      browserDownload(bytes, fileName);
      return fileName;
    }
    if (mode === "direct") return this.writeDirectExportFile(exportDir, fileName, bytes, openAfterSave);
    const suggested = await this.resolveUniqueExportPath(exportDir, fileName);
    const answer = await this.shell<unknown>("dialog|save", {
      defaultPath: suggested,
      filters: [{ name: filterName, extensions }],
    });
    const path = singlePath(answer);
    if (!path) return null;
    await this.writeExportFile(path, bytes, openAfterSave);
    return path;
  }

  async saveFreeTemplateExcel(
    bytes: Uint8Array | number[],
    templateKind: string,
    downloadName: string,
    grade: number | null | undefined,
    target: ExportTarget,
  ): Promise<unknown> {
    if (!this.inShell()) {
      browserDownload(bytes, downloadName);
      return downloadName;
    }
    return this.writeFreeTemplateExport(target.exportDir.trim() || null, templateKind, grade ?? null, bytes, target.openAfterSave);
  }
}

export const client = new CommandClient((name, args) => shellInvoke(name, args));
