-- Indexes for the storage address that the count detail screen's item query looks up once
-- per item: the material's stock row in the count's warehouse gives the address, and the
-- address gives its description. Both lookups are answered from the index alone, without
-- visiting the table rows, so a count of thousands of items opens quickly.
SET search_path = pg_catalog;

CREATE INDEX IF NOT EXISTS estoque_material_almoxarifado_endereco
  ON zelta_mat.estoque (codigo_material, codigo_almoxarifado) INCLUDE (id_endereco_almoxarifado);

CREATE INDEX IF NOT EXISTS endereco_almoxarifado_descricao
  ON zelta_mat.endereco_almoxarifado (id_endereco_almoxarifado) INCLUDE (descricao);
