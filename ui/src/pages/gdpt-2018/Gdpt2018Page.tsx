// Tổ hợp GDPT 2018: not built yet; navigation already reaches it.
import { PlaceholderPage } from "../../components/PlaceholderPage";

export default function Gdpt2018Page() {
  return <PlaceholderPage title="Tổ hợp GDPT 2018" />;
}
