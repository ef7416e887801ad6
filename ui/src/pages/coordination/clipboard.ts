// Writing a plan to the system clipboard: the asynchronous clipboard when
// the web view offers it, else the older copy command on a hidden text box.
export async function copyText(text: string): Promise<boolean> {
  try {
    if (navigator.clipboard?.writeText) {
      await navigator.clipboard.writeText(text);
      return true;
    }
  } catch {
    // Refused (no permission, no focus): try the copy command below.
  }
  try {
    const box = document.createElement("textarea");
    box.value = text;
    box.setAttribute("readonly", "");
    box.style.position = "fixed";
    box.style.opacity = "0";
    document.body.appendChild(box);
    box.select();
    const done = document.execCommand?.("copy") ?? false;
    box.remove();
    return done;
  } catch {
    return false;
  }
}

export const COPIED = "Đã sao chép kết quả điều phối vào bộ nhớ tạm.";
export const COPY_REFUSED = "Không thể truy cập bộ nhớ tạm để sao chép.";
