// A button that asks for one file through a hidden file input and hands
// the chosen file on; the input keeps its own data attribute so that a
// test can set its file directly.
import { useRef } from "react";
import { Button, type ButtonProps } from "./Button";

export interface FileButtonProps extends Omit<ButtonProps, "onClick"> {
  accept: string;
  onFile: (file: File) => void;
  input: Record<`data-${string}`, string | boolean>;
}

export function FileButton({ accept, onFile, input, ...button }: FileButtonProps) {
  const fileInput = useRef<HTMLInputElement>(null);
  return (
    <>
      <Button {...button} onClick={() => fileInput.current?.click()} />
      <input
        ref={fileInput}
        type="file"
        accept={accept}
        className="hidden"
        {...input}
        onChange={(e) => {
          const file = e.target.files?.[0];
          // Cleared so that the same file can be chosen again.
          e.target.value = "";
          if (file) onFile(file);
        }}
      />
    </>
  );
}
