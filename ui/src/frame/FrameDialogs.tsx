// The frame's dialogs, in one script loaded the first time one of them
// opens, so the start-up bundle stays small.
import { BackupDialog } from "./dialogs/BackupDialog";
import { LeaveFileDialog } from "./dialogs/LeaveFileDialog";
import { MergeDialog } from "./dialogs/MergeDialog";
import { OpenPasswordDialog } from "./dialogs/OpenPasswordDialog";
import { PasswordDialog } from "./dialogs/PasswordDialog";
import { RolloverDialog } from "./dialogs/RolloverDialog";
import { UpdateDialog } from "./dialogs/UpdateDialog";

export default function FrameDialogs() {
  return (
    <>
      <LeaveFileDialog />
      <OpenPasswordDialog />
      <PasswordDialog />
      <BackupDialog />
      <MergeDialog />
      <RolloverDialog />
      <UpdateDialog />
    </>
  );
}
