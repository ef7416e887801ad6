// The one button of the interface: primary (filled sky), secondary (white
// with a border), quiet (text only) and danger (red).  An icon button
// carries a title; a disabled button says why in its title.
import type { ButtonHTMLAttributes, ReactNode } from "react";
import type { LucideIcon } from "lucide-react";

export type ButtonVariant = "primary" | "secondary" | "quiet" | "danger";

const VARIANTS: Record<ButtonVariant, string> = {
  primary: "bg-sky-600 text-white hover:bg-sky-700 border border-sky-600 hover:border-sky-700",
  secondary: "bg-white text-slate-800 border border-slate-300 hover:bg-slate-50",
  quiet: "bg-transparent text-slate-700 border border-transparent hover:bg-slate-100",
  danger: "bg-red-600 text-white border border-red-600 hover:bg-red-700",
};

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  variant?: ButtonVariant;
  size?: "sm" | "md";
  icon?: LucideIcon;
  children?: ReactNode;
}

export function Button({ variant = "secondary", size = "md", icon: Icon, className = "", children, type, ...rest }: ButtonProps) {
  const sizing = size === "sm" ? "h-7 px-2 text-[13px] gap-1" : "h-8 px-3 text-sm gap-2";
  return (
    <button
      type={type ?? "button"}
      className={`inline-flex shrink-0 items-center justify-center rounded-md font-medium whitespace-nowrap transition-colors focus-visible:outline-2 focus-visible:outline-offset-1 focus-visible:outline-sky-500 disabled:cursor-not-allowed disabled:opacity-50 ${sizing} ${VARIANTS[variant]} ${className}`}
      {...rest}
    >
      {Icon && <Icon className={size === "sm" ? "h-3.5 w-3.5" : "h-4 w-4"} aria-hidden="true" />}
      {children}
    </button>
  );
}

// A button showing only an icon; the title is its name for everyone.
export function IconButton({
  icon: Icon,
  title,
  className = "",
  ...rest
}: Omit<ButtonProps, "children" | "icon"> & { icon: LucideIcon; title: string }) {
  return (
    <button
      type="button"
      title={title}
      aria-label={title}
      className={`inline-flex h-7 w-7 items-center justify-center rounded-md text-slate-600 hover:bg-slate-100 hover:text-slate-900 focus-visible:outline-2 focus-visible:outline-sky-500 disabled:cursor-not-allowed disabled:opacity-40 ${className}`}
      {...rest}
    >
      <Icon className="h-4 w-4" aria-hidden="true" />
    </button>
  );
}
