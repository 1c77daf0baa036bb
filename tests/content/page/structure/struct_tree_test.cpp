/*
 * Builds a small tagged PDF, walks its structure tree into a compact string, and checks that
 * string before and after a save. The first test depends on its order: kids are read, then an
 * attribute and a namespace are changed, then the saved bytes are reopened and compared. The
 * second starts from a file with no tree.
 */
#include <gtest/gtest.h>

#include "content/page/structure/struct_tree_root.h"
#include "tests/support/files.h"
#include "tests/support/test_pdf.h"
#include "tests/support/tool.h"

namespace {

// The extra objects are numbered from 5: the tree root is 5, the section 6, the paragraph 7 and
// the namespaces 8 and 9. Objects 6 and 7 name each other as kids, and 7 is also listed under the
// root.
std::string TaggedFile() {
  std::vector<std::string> objects = OnePageObjects(
      "/P << /MCID 0 >> BDC EMC", "",
      {"<< /Type /StructTreeRoot /K [7 6 0 R] /Namespaces [8 0 R << /NS (direct) >>]"
       " /ClassMap << /Wide [<< /O /Layout /Width 50 /Height 9 >>] >> >>",
       "<< /S /Sect /P 5 0 R /Pg 3 0 R /C /Wide /A << /O /Layout /Height 1 >> /K [0 << /Type /MCR /MCID 0 >> -1 7 0 R"
       " << /Type /OBJR /Obj 3 0 R >> << /Type /OBJR /Obj 3 0 R >> << /Type /Other >>] >>",
       "<< /Type /StructElem /S /P /P 5 0 R /K 6 0 R /A << /O /List /ListNumbering /Disc >> >>", "<< /NS (one) >>",
       "<< /NS (two) >>"});
  objects[0] = "<< /Type /Catalog /Pages 2 0 R /StructTreeRoot 5 0 R >>";
  return BuildPdf(objects);
}

// Elements by their type and with their kids, "m" for marked content, "o" for an object and "-" for no node.
std::string Outline(VUZE_StructTreeEntity* node) {
  if (!node)
    return "-";
  VUZE_StructElement* element = node->AsElement();
  if (!element)
    return node->GetType() == StructEntityType::MarkedContent ? "m" : "o";
  std::string text = element->GetDict()->GetString("S").c_str() + std::string("(");
  // The recursion ends only because a kid that would close a cycle comes back as null.
  for (int i = 0; i < element->KidCount(); ++i)
    text += Outline(element->Kid(i));
  return text + ")";
}

TEST(StructTree, ReadsKidsOnceAndKeepsEditsThroughASave) {
  TestPdf pdf(TaggedFile());
  auto tree = VUZE_StructTreeRoot::Open(pdf.Document(), false, false);
  EXPECT_EQ(tree->RootKid(0), nullptr);
  VUZE_StructElement& section = *tree->RootKid(1);
  // Of the seven kids, -1, the repeated object reference and the unknown type give no node, nor
  // does the paragraph's link back to the section.
  EXPECT_EQ(Outline(&section), "Sect(mm-P(-)o--)");
  EXPECT_EQ(section.Kid(0), section.Kid(1));

  VUZE_StructElement& paragraph = *section.Kid(3)->AsElement();
  EXPECT_TRUE(paragraph.HasForeignParent());
  EXPECT_EQ(paragraph.GetAttribute("Layout", "Width", false), nullptr);
  EXPECT_EQ(paragraph.GetAttribute("Layout", "Width", true)->GetInteger(), 50);
  // The section's own Height of 1 wins over the 9 from its class.
  EXPECT_EQ(paragraph.GetAttribute("Layout", "Height", true)->GetInteger(), 1);
  paragraph.SetAttribute("Layout", "Width", pdf.Parse("7"));
  EXPECT_NE(tree->GetNamespace(pdf.Dict(8), false), nullptr);
  EXPECT_EQ(tree->GetNamespace(pdf.Dict(9), false), nullptr);
  EXPECT_NE(tree->GetNamespace(pdf.Dict(9), true), nullptr);

  const test::ScratchFolder folder;
  // Object 9 survives a save of reachable objects because the tree now lists it.
  const std::string path = folder.Write("saved.pdf", pdf.Save(0, true));
  EXPECT_EQ(test::ToolOutput({"qpdf", "--show-object=7", path}),
            "<< /A [ << /ListNumbering /Disc /O /List >> << /O /Layout /Width 7 >> ] /K 6 0 R /P 5 0 R /S /P"
            " /Type /StructElem >>\n");
  TestPdf saved(folder.Read("saved.pdf"));
  tree = VUZE_StructTreeRoot::Open(saved.Document(), false, false);
  EXPECT_EQ(Outline(tree->RootKid(1)), "Sect(mm-P(-)o--)");
  EXPECT_NE(tree->GetNamespace(saved.Dict(9), false), nullptr);
  EXPECT_EQ(VUZE_StructTreeRoot::Open(saved.Document(), false, true)->GetNamespace(saved.Dict(9), true), nullptr);
}

TEST(StructTree, IsMadeOnlyOnRequest) {
  TestPdf pdf;
  EXPECT_EQ(VUZE_StructTreeRoot::Open(pdf.Document(), false, true), nullptr);
  EXPECT_EQ(VUZE_StructTreeRoot::Open(pdf.Document(), true, true)->RootKidCount(), 0);
  EXPECT_EQ(pdf.Document().GetRoot()->GetDict("StructTreeRoot")->GetString("Type"), "StructTreeRoot");
}

}  // namespace
